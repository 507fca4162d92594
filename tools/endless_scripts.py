# Writes the endless-run scripts of tests/scripts from the endless arena's wave table:
#   python3 tools/endless_scripts.py fifteen > tests/scripts/endless_fifteen_waves_power_ups.script
#   python3 tools/endless_scripts.py capped  > tests/scripts/endless_every_power_up_capped.script
# Each wave is cleared by the kill-all every second for as long as the wave takes to spawn, then the
# power-up panel's choices are pressed.
import json, math, os, sys
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
table = json.load(open(os.path.join(root, 'data', 'arenas', 'endless.json')))['zombiesPerlevel']
def count(e): return sum(v for k, v in e.items() if k != 'Gem')
def script(waves, prefs, header, checks_final, revive_from=10**9):
    out = list(header)
    out += ['kv set CurrentWorld i 2', 'kv set CurrentWorldIndex i 2', 'kv set CurrentLevel i 10', 'step 1',
            'call GameManager.StartEndless', 'wait 1.1', 'expect state /endless/running == true']
    for w in range(waves):
        t = w if w < 10 else 5 + (w - 10) % 5
        n = count(table[t])
        secs = (2.28 + 0.57 + 0.5 if w == 0 else 0.5) + 0.5 + n * 0.45 + 1.0
        out.append(f'# wave {w + 1}: {n} zombies')
        for _ in range(int(math.ceil(secs))):
            out += ['wait 1', 'call FightManager.KillAllEnemies']
        out += ['wait 0.2', 'expect state /endless/panel/open == true', f'expect state /endless/wave == {w}']
        if w >= revive_from:
            out += ['expect state /endless/panel/offered == 0', 'expect state /endless/panel/choices/1 == <absent>',
                    'expect state /endless/panel/choices/0/advert == false']
        for p in prefs(w):
            out.append(f'call EndlessLevel.SetPower {p}')
        out += ['wait 1.1', 'expect state /endless/panel/shown == false', f'expect state /endless/wave == {w + 1}',
                'expect state /hero/dead == false']
        for k, cap in (('Health', 6), ('Speed', 6), ('FireRate', 10), ('Damage', 25)):
            out.append(f'expect state /endless/levels/{k} <= {cap}')
    out += checks_final
    return '\n'.join(out) + '\n'
order = ['Health', 'Speed', 'FireRate', 'Damage']
def rotating(w):
    r = order[w % 4:] + order[:w % 4]
    return r + ['Revive']
mode = sys.argv[1]
if mode == 'fifteen':
    hdr = ['# An endless run of fifteen waves: every wave is cleared, and on every power-up panel the script',
           '# presses every choice in turn (a different one first each wave). Only the first shown choice',
           '# counts: the others, pressed after it, change nothing, so each panel adds at most one level and',
           '# starts the next wave once. After the tenth wave the table\'s waves 5 to 9 repeat.']
    fin = ['# One choice on each of the fifteen panels, whichever layouts came.',
           'expect state /endless/choicesMade == 15', 'expect state /endless/running == true',
           'expect state /fight/endlessWave == 15']
    sys.stdout.write(script(15, rotating, hdr, fin))
else:
    hdr = ['# An endless run that takes every power-up to its cap (health 6, speed 6, fire rate 10, damage',
           '# 25): once every choice a panel would offer is capped, the panel offers the revive choice and',
           '# the run goes on (43 choices at the least; the last two of sixty panels offer only the revive choice). Each panel presses damage,',
           '# fire rate, speed, health and revive in that order; the first one shown counts.']
    pref = lambda w: ['Damage', 'FireRate', 'Speed', 'Health', 'Revive']
    fin = ['expect state /endless/levels/Health == 6', 'expect state /endless/levels/Speed == 6',
           'expect state /endless/levels/FireRate == 10', 'expect state /endless/levels/Damage == 25',
           'expect state /endless/running == true']
    sys.stdout.write(script(60, pref, hdr, fin, revive_from=58))
