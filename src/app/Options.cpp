/*
 * Turns the command line into an Options value or an exit outcome. Each option is bound to a field
 * of the caller's struct, the parser fills those fields and runs the per-value checks, and the
 * rules between options are tested afterwards on the filled fields. The first broken rule prints
 * its message to standard error and ends with ExitError.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <climits>
#include <iostream>

#include "app/ScriptDriver.h"
#include "platform/ads/Ads.h"

namespace app {
namespace {

// Empty when `text` is a whole number from 0 to `max` in plain digits, else the reason as it reads
// after the option's name ("--frames: must be 0 or more").
std::string WholeNumberUpTo(const std::string& text, uint64_t max) {
    // True when at least one character stands at or after `i` and all of them are digits, so an
    // empty text or a lone "-" fails.
    auto digitsFrom = [&](size_t i) {
        return text.size() > i && text.find_first_not_of("0123456789", i) == std::string::npos;
    };
    if (!text.empty() && text[0] == '-' && digitsFrom(1)) return "must be 0 or more";
    uint64_t v = 0;
    // from_chars stops at the first character it cannot use: "12x" gives 12 with no error, which
    // is why the digit test is needed too. A number too large for 64 bits is caught by `ec`.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    (void)p;
    if (!digitsFrom(0) || ec != std::errc() || v > max)
        return "'" + text + "' is not a whole number from 0 to " + std::to_string(max);
    return "";
}

// CLI11 takes an empty string as a pass and other text as the error. `max` is captured by value
// because the validator outlives this call.
CLI::Validator WholeNumber(uint64_t max) {
    return CLI::Validator([max](std::string& text) { return WholeNumberUpTo(text, max); }, "");
}

}  // namespace

// On ExitError `o` may already hold part of the command line, so use it only after Run.
ParseOutcome ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Gatehold: hold the gates of your base against waves of zombies."};
    cli.set_version_flag("--version", "gatehold 0.1");
    cli.add_flag("--headless", o.headless, "Run the game loop without a window at a fixed 1/60 s frame");
    auto* script =
        cli.add_option("--script", o.scriptPath,
                       "Drive a headless run with the commands in FILE ('-' reads standard input); with --screenshot, "
                       "run them before the window's frames")
            ->type_name("FILE");
    // The limit is that of the int field. As a negative count is refused, -1 there still means the
    // option was not given.
    cli.add_option("--frames", o.frames, "Frames to run (headless without a script, or before a screenshot)")
        ->check(WholeNumber(INT_MAX));
    // The field is optional, so an explicit seed of 0 differs from no seed.
    cli.add_option("--seed", o.seed, "Seed the random numbers so a run can be repeated")
        ->type_name("N")
        ->check(WholeNumber(UINT64_MAX));
    auto* save =
        cli.add_option("--save", o.savePath, "Use this save file instead of the one in the user's data directory")
            ->type_name("PATH");
    cli.add_flag("--fresh", o.fresh, "Play on a throw-away save");
    cli.add_flag("--autoplay", o.autoplay,
                 "The autoplay player plays the campaign (headless, or in the window where it can be watched), one "
                 "line a level");
    auto* autoplayLevels =
        cli.add_option("--autoplay-levels", o.autoplayLevels,
                       "With --autoplay: stop after N levels, won or given up (0: the whole campaign)")
            ->type_name("N")
            ->check(WholeNumber(INT_MAX));
    auto* window = cli.add_flag("--window", o.window, "Open the window; with no display, fail rather than play headless");
    cli.add_flag("--debug", o.debug, "Debug switches on: debug buttons and log lines on standard error");
    auto* screenshot =
        cli.add_option("--screenshot", o.screenshotPath, "Render --frames frames in a window and write a PNG")
            ->type_name("FILE");
    auto* record = cli.add_option("--record", o.recordPath,
                                  "Write what is done in the window (stick, pointer, keys, frames, the seed) as a "
                                  "driver script that replays the session headless")
                       ->type_name("FILE");
    auto* report = cli.add_option("--report", o.reportDir,
                                  "At the end of the run, write the campaign's balance report to DIR: balance.csv "
                                  "(one row per level) and balance.png (its curve); DIR is created if missing")
                       ->type_name("DIR");
    // The text is tried on a throw-away AdSettings in the same "fill=" form SetupEngine parses
    // later, so a bad value stops here with the parser's own reason. The field keeps the text
    // itself.
    cli.add_option("--ads-fill", o.adsFill, "How often the local advert service has an advert: always, never or 0..1")
        ->type_name("FILL")
        ->check([](const std::string& v) {
            eng::AdSettings s;
            return s.Parse("fill=" + v).value_or("");
        });
    cli.add_option("--width", o.width, "Window width")->check(CLI::Range(320, 7680));
    cli.add_option("--height", o.height, "Window height")->check(CLI::Range(240, 4320));
    cli.footer(std::string("\n") + ScriptDriver::CommandHelp());
    try {
        // Help and version requests also arrive as exceptions. Both derive from ParseError, so
        // their handlers must come before the general one, or they would end as ExitError.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        cli.exit(e);
        return ParseOutcome::ExitOk;
    } catch (const CLI::CallForVersion& e) {
        cli.exit(e);
        return ParseOutcome::ExitOk;
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return ParseOutcome::ExitError;
    }
    // An empty path would read as "not given" below and quietly pick the default.
    for (const CLI::Option* path : {save, script, screenshot, record, report})
        if (path->count() > 0 && path->as<std::string>().empty()) {
            std::cerr << path->get_name() << ": the path is empty\n";
            return ParseOutcome::ExitError;
        }
    if (o.fresh && !o.savePath.empty()) {
        std::cerr << "--fresh and --save cannot be used together\n";
        return ParseOutcome::ExitError;
    }
    // A script with a screenshot passes here without --headless, as its commands then run in the
    // window.
    if (!o.scriptPath.empty() && !o.headless && o.screenshotPath.empty()) {
        std::cerr << "--script needs --headless or --screenshot\n";
        return ParseOutcome::ExitError;
    }
    if (!o.screenshotPath.empty() && o.headless) {
        std::cerr << "--screenshot renders a window; it cannot be used with --headless\n";
        return ParseOutcome::ExitError;
    }
    if (!o.recordPath.empty() && (o.headless || !o.screenshotPath.empty() || !o.scriptPath.empty())) {
        std::cerr << "--record records a player's window; it cannot be used with --headless, --script or --screenshot\n";
        return ParseOutcome::ExitError;
    }
    // Tests the count and not the value: 0 is both the default and a valid argument, so
    // `--autoplay-levels 0` alone is refused as well.
    if (autoplayLevels->count() > 0 && !o.autoplay) {
        std::cerr << "--autoplay-levels needs --autoplay\n";
        return ParseOutcome::ExitError;
    }
    if (o.autoplay && (!o.scriptPath.empty() || !o.screenshotPath.empty() || !o.recordPath.empty())) {
        std::cerr << "--autoplay plays by itself; it cannot be used with --script, --screenshot or --record\n";
        return ParseOutcome::ExitError;
    }
    if (window->count() > 0 && o.headless) {
        std::cerr << "--window and --headless cannot be used together\n";
        return ParseOutcome::ExitError;
    }
    // A screenshot run needs a frame count, so a missing one (-1) becomes 60; an explicit
    // `--frames 0` stays 0. Headless runs keep the -1, which RunHeadless reports as an error when
    // there is neither a script nor autoplay.
    if (!o.screenshotPath.empty() && o.frames < 0) o.frames = 60;
    return ParseOutcome::Run;
}

}  // namespace app
