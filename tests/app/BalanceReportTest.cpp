// The balance report: the recorder's rows from a played run (a win with purchases around it, a
// level lost, revived, lost again and retried), the CSV as RFC 4180 writes it, the folder that
// cannot take the report, and the picture written at its size.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/BalancePlot.h"
#include "app/BalanceReport.h"
#include "app/ScriptDriver.h"
#include "content/Game.h"
#include "platform/Engine.h"
#include "platform/random/Random.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/Services.h"

namespace {

namespace fs = std::filesystem;
using app::BalanceRow;

// A game as the program sets it up headless, with the recorder attached before the first frame
// (or, with `recorded` false, without it).
struct RecordedRun {
    // The recorder is built on this engine, so the engine is declared first: members are destroyed
    // in reverse order, and the recorder is gone before the engine is.
    eng::Engine engine;
    // Null when the run was made with `recorded` false; a test that reads rows() needs the
    // default.
    std::unique_ptr<app::BalanceRecorder> recorder;
    explicit RecordedRun(bool recorded = true) {
        // Seeding comes before the services and the game are installed, so any random draw made
        // while installing them also starts from the same state in each run.
        eng::Random::InitState(1);
        eng::InstallHeadlessServices(engine);
        EXPECT_TRUE(content::InstallGame(engine, {}));
        if (recorded) recorder = std::make_unique<app::BalanceRecorder>(engine);
    }
    // Plays the whole script through a driver and hands back its status, with everything it
    // printed in `printed` for the failure messages. The recorder is finished only after the last
    // command, whatever the status, so a fight still running then shows up in the rows as the
    // script left it.
    int Run(const std::string& script, std::string& printed) {
        std::istringstream in(script);
        std::ostringstream out;
        app::ScriptDriver driver(engine, out);
        const int status = driver.Run(in);
        printed = out.str();
        if (recorder) recorder->Finish();
        return status;
    }
};

// The scripts of tests/scripts/balance_*.script (each runs as a script test of its own too).
std::string ScriptText(const std::string& name) {
    // The path starts at the source folder, so the test does not depend on the directory it is run
    // from. A missing script fails the expectation by name but does not stop the test: the text is
    // then empty.
    std::ifstream in(fs::path(GATEHOLD_SOURCE_DIR) / "tests" / "scripts" / (name + ".script"));
    EXPECT_TRUE(in) << name;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}


TEST(BalanceRecorder, OneRowPerLevelWithItsAttemptsDeathsPurchasesAndNextPrices) {
    RecordedRun run;
    std::string printed;
    ASSERT_EQ(run.Run(ScriptText("balance_campaign"), printed), 0) << printed;
    const std::vector<BalanceRow>& rows = run.recorder->rows();
    // An assertion rather than an expectation, because the rows are indexed right below.
    ASSERT_EQ(rows.size(), 2u);

    const BalanceRow& first = rows[0];
    EXPECT_EQ(first.kind, "level");
    EXPECT_EQ(first.place, "World_1");
    EXPECT_EQ(first.world, 1);
    EXPECT_EQ(first.map, 1);
    EXPECT_EQ(first.level, 1);
    EXPECT_EQ(first.result, "won");
    EXPECT_EQ(first.attempts, 1);
    EXPECT_EQ(first.heroDeaths, 0);
    EXPECT_GT(first.fightSeconds, 2.5);
    EXPECT_LT(first.fightSeconds, 4.0);
    // Bought before the fight and after it, until the next level's fight began.
    EXPECT_EQ(first.upgradesBought, 2);
    EXPECT_EQ(first.guardsHired, 1) << "the second press at the maximum hires nothing";
    // Three purchases, two upgrades and one guard, make 115 coins; a refused press must add
    // nothing to the sum.
    EXPECT_EQ(first.coins.spent, 10 + 40 + 65);
    EXPECT_GT(first.coins.earned, 0);
    EXPECT_LT(first.coins.earned, 1000) << "the starting balance is not counted as earned";
    // The row's coins must balance from the starting 1000: with 50 earned, for example, 1000 - 115
    // + 50 leaves 935.
    EXPECT_EQ(first.coins.after, 1000 - first.coins.spent + first.coins.earned);
    // What the player faces after the shopping: damage level 3, the guard at world 1's maximum.
    EXPECT_EQ(first.next.damage, 65);
    EXPECT_EQ(first.next.fireRate, 30);
    EXPECT_EQ(first.next.health, 85);
    // The guard's price is optional: with the maximum reached there is no next one to buy, so it
    // holds no value rather than 0.
    EXPECT_FALSE(first.next.guard.has_value());
    EXPECT_EQ(first.next.area, "Room_1");
    EXPECT_EQ(first.next.areaCost, 25);

    const BalanceRow& boss = rows[1];
    EXPECT_EQ(boss.kind, "boss");
    EXPECT_EQ(boss.level, 10);
    EXPECT_EQ(boss.totalLevel, 10);
    EXPECT_EQ(boss.result, "won");
    EXPECT_EQ(boss.attempts, 2) << "the retry is the same level's second attempt";
    // Two deaths and one revive in two attempts: a revive continues the attempt it happens in, and
    // only the retry counts as a new one.
    EXPECT_EQ(boss.heroDeaths, 2);
    EXPECT_EQ(boss.revives, 1);
    EXPECT_GT(boss.fightSeconds, 80.0);
    EXPECT_LT(boss.fightSeconds, 85.0);
    EXPECT_EQ(boss.upgradesBought, 0);
    EXPECT_EQ(boss.guardsHired, 0);
    EXPECT_EQ(boss.coins.spent, 0);
    // Nothing is spent in this row, so its final balance is the previous row's plus what was
    // earned; a coin change that fell between the two rows would break the equality.
    EXPECT_EQ(boss.coins.after, first.coins.after + boss.coins.earned);
}

// Both runs start the same fight and differ in how it is left: the first script ends in the middle
// of it, the second gives it up with a retry and then never fights again.
TEST(BalanceRecorder, AFightStillRunningAtTheEndIsUnfinishedAndAFailedLastAttemptIsLost) {
    {
        RecordedRun run;
        std::string printed;
        ASSERT_EQ(run.Run("step 2\ncall FightManager.StartFight\nwait 3\n", printed), 0) << printed;
        ASSERT_EQ(run.recorder->rows().size(), 1u);
        EXPECT_EQ(run.recorder->rows()[0].result, "unfinished");
        EXPECT_NEAR(run.recorder->rows()[0].fightSeconds, 3.0, 0.05);
    }
    {
        RecordedRun run;
        std::string printed;
        ASSERT_EQ(run.Run("step 2\ncall FightManager.StartFight\nwait 3\ncall GameManager.LevelRetry\nwait 2\n", printed), 0)
            << printed;
        ASSERT_EQ(run.recorder->rows().size(), 1u);
        EXPECT_EQ(run.recorder->rows()[0].result, "lost");
        // The retry closes the first attempt, but the wait after it starts no fight, so the count
        // stays at 1. In the campaign script the retried level is fought again and counts 2.
        EXPECT_EQ(run.recorder->rows()[0].attempts, 1);
    }
}


TEST(BalanceRecorder, EachBonusLevelAndEndlessRunIsARowOfItsOwn) {
    RecordedRun run;
    std::string printed;
    ASSERT_EQ(run.Run(ScriptText("balance_arenas"), printed), 0) << printed;
    const std::vector<BalanceRow>& rows = run.recorder->rows();
    // The order of the rows is the order of play: bonus level, map level, endless run.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, "bonus");
    EXPECT_EQ(rows[0].place, "BonusLevel");
    EXPECT_EQ(rows[0].level, 6);
    EXPECT_EQ(rows[0].result, "lost");
    EXPECT_EQ(rows[0].heroDeaths, 1) << "the fall that shows the arena's result is a death";
    EXPECT_GE(rows[0].waves, 3);
    EXPECT_GT(rows[0].coins.earned, 0);
    // The same level on the map is another row: the bonus level did not advance it.
    EXPECT_EQ(rows[1].kind, "level");
    EXPECT_EQ(rows[1].level, 6);
    EXPECT_EQ(rows[1].result, "won");
    EXPECT_EQ(rows[1].attempts, 1);
    // Waves are counted for the arenas; a level on the map leaves the field at 0.
    EXPECT_EQ(rows[1].waves, 0);
    EXPECT_EQ(rows[2].kind, "endless");
    EXPECT_EQ(rows[2].result, "over");
    EXPECT_EQ(rows[2].waves, 1);
    EXPECT_EQ(rows[2].heroDeaths, 0);
    // Prices are read on the map, also for rows that end in an arena: world 2's guard costs 130.
    for (const BalanceRow& r : rows) EXPECT_EQ(r.next.guard, 130) << r.kind;
}

// A purchase alone is enough to open a row, which then carries the level the player stands at,
// with no attempts. The second run below shows the opposite case, where neither a fight nor a
// purchase happens.
TEST(BalanceRecorder, ARunThatBuysWithoutFightingIsARowAtItsLevel) {
    RecordedRun run;
    std::string printed;
    // World 2's weapon place sells its shotgun for 60 gems; no fight is started.
    ASSERT_EQ(run.Run("kv set CurrentWorld i 2\n"
                      "kv set CurrentWorldIndex i 2\n"
                      "kv set CurrentLevelTotal i 14\n"
                      "kv set CurrentLevel i 3\n"
                      "kv set CurrentGem i 100\n"
                      "step 5\n"
                      "walk WeaponPlace_1\n"
                      "call WeaponPlace.BtnUnlock WeaponPlace_1\n"
                      "call WeaponPlace.BtnUnlock WeaponPlace_1\n"
                      "expect kv CurrentGem == 40\n"
                      "step 2\n",
                      printed),
              0)
        << printed;
    ASSERT_EQ(run.recorder->rows().size(), 1u);
    const BalanceRow& r = run.recorder->rows()[0];
    EXPECT_EQ(r.result, "unplayed");
    EXPECT_EQ(r.attempts, 0);
    EXPECT_EQ(r.world, 2);
    EXPECT_EQ(r.level, 3);
    // The script presses the unlock button twice, yet one weapon and one price are recorded: 100 -
    // 60 leaves 40 gems.
    EXPECT_EQ(r.weaponsUnlocked, 1);
    EXPECT_EQ(r.gems.spent, 60);
    // The 100 gems the script wrote into the save are a starting balance and must not appear as
    // earned.
    EXPECT_EQ(r.gems.earned, 0);
    EXPECT_EQ(r.gems.after, 40);

    // A second game with its own engine and recorder, so nothing of the purchase above can reach
    // its rows. Its constructor seeds the random numbers again.
    RecordedRun idle;
    ASSERT_EQ(idle.Run("step 30\n", printed), 0) << printed;
    EXPECT_TRUE(idle.recorder->rows().empty()) << "a run that did nothing has no row";
}

TEST(BalanceCsv, FieldsAreQuotedOnlyWhenRfc4180NeedsIt) {
    // Each case pairs a raw field with its written form. A quote inside a field is doubled and the
    // field is then wrapped, so a single quote character comes out as four.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"World_1", "World_1"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {" padded", "\" padded\""},
        {"\"", "\"\"\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(app::CsvField(c.in), c.out) << c.in;
}

TEST(BalanceCsv, OneCrlfLinePerRowWithEmptyCellsForPricesThatDoNotExist) {
    BalanceRow r;
    r.kind = "level";
    r.place = "Map, \"north\"";
    r.world = r.map = r.level = r.totalLevel = 1;
    r.result = "won";
    r.attempts = 1;
    r.fightSeconds = 12.345;
    // Filled in the order earned, spent, after, the same order in which 30, 10 and 20 stand in the
    // expected line.
    r.coins = {30, 10, 20};
    r.next.damage = 40;
    std::ostringstream out;
    app::WriteBalanceCsv(out, {r});
    const std::string text = out.str();
    const size_t headerEnd = text.find("\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    const std::string header = text.substr(0, headerEnd);
    EXPECT_EQ(header.rfind("row,kind,place,world,map,level,total_level,result,attempts,fight_seconds,", 0), 0u);
    // 30 commas separate 31 columns. The header can be counted this way because no column name is
    // quoted; the row below has one more comma, inside its place name.
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 30);
    // Skips the two characters of the line end and takes all the rest, so the comparison also
    // fails on an extra row or a trailing blank line.
    const std::string line = text.substr(headerEnd + 2);
    // The seconds are rounded to two decimals, 12.345 to 12.35. The damage price 40 is the 28th
    // cell; the two cells before it and the three after it are empty, not 0, because those values
    // were never set.
    EXPECT_EQ(line,
              "1,level,\"Map, \"\"north\"\"\",1,1,1,1,won,1,12.35,0,0,,30,10,20,0,0,0,0,0,0,0,0,0,,,40,,,\r\n");
}

// The width and height in a PNG's header.
std::pair<int, int> PngSize(const fs::path& file) {
    // Reads only the first 24 bytes: the signature, the first chunk's length and type, then width
    // at byte 16 and height at byte 20. A missing file, a shorter one or one without the letters
    // PNG gives {0, 0}, which matches no real chart size.
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (!in || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
    // PNG stores its numbers with the highest byte first: the bytes 0, 0, 4, 176 give 4 * 256 +
    // 176 = 1200.
    auto be = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    return {be(16), be(20)};
}

TEST(BalanceReportFiles, TheFolderIsMadeAndTakesTheTableAndThePicture) {
    store_test::TempDir tmp;
    // Neither of the two nested folders exists yet, so the report has to create the whole path.
    const fs::path dir = tmp.path() / "made" / "here";
    BalanceRow r;
    r.kind = "boss";
    r.place = "World_1";
    r.world = r.map = 1;
    r.level = r.totalLevel = 10;
    r.result = "lost";
    r.attempts = 3;
    r.fightSeconds = 80;
    r.heroDeaths = 3;
    r.coins = {300, 120, 900};
    r.next.areaCost = 250;
    std::string why;
    ASSERT_TRUE(app::WriteBalanceReport(dir.string(), {r, r}, why)) << why;
    EXPECT_EQ(PngSize(dir / "balance.png"), std::make_pair(app::kBalanceChartWidth, app::kBalanceChartHeight));
    // Opened as binary so that the line ends are read as they were written.
    std::ifstream csv(dir / "balance.csv", std::ios::binary);
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    // One header and two rows; no field of `r` holds a line break, so line feeds and lines are the
    // same count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    // The probe file must not stay behind in the player's report folder.
    EXPECT_FALSE(fs::exists(dir / ".balance-report-probe"));
    // An empty run still gives the header and a picture saying so.
    ASSERT_TRUE(app::WriteBalanceReport(dir.string(), {}, why)) << why;
    EXPECT_EQ(PngSize(dir / "balance.png").first, app::kBalanceChartWidth);
}

TEST(BalanceReportFiles, AFolderThatCannotBeMadeIsRefusedNamingItAndWhy) {
    store_test::TempDir tmp;
    const fs::path file = tmp.path() / "a_file";
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before any check looks at it.
    std::ofstream(file) << "x";
    const fs::path taken = tmp.path() / "taken";
    // Creates `taken` as well, and puts a folder where the picture would have to go: the report
    // folder itself is fine, but one of its files cannot be written.
    fs::create_directories(taken / "balance.png");
    const struct {
        fs::path dir;
        const char* reason;
    } cases[] = {
        {file, "it is not a folder"},
        {file / "below", "cannot create the report folder"},
        {taken, "its balance.png is a folder"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(app::PrepareReportDir(c.dir.string(), why)) << c.dir;
        EXPECT_NE(why.find(c.dir.string()), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // Writing must refuse the same folders by itself, even with no rows to write.
        EXPECT_FALSE(app::WriteBalanceReport(c.dir.string(), {}, why));
    }
    // The refused calls must not have replaced the file with a folder of that name.
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST(BalancePlot, TicksAreRoundStepsAndLabelsAreShort) {
    EXPECT_EQ(app::NiceStep(4, 5), 1);
    EXPECT_EQ(app::NiceStep(83.5, 5), 20);
    EXPECT_EQ(app::NiceStep(1200, 5), 500);
    EXPECT_EQ(app::NiceStep(0, 5), 1);
    // Numbers below 1000 are written out; from there on they are divided and take a letter, with a
    // decimal only where one is needed: 1500 is 1.5K, but 20000 is 20K.
    const struct {
        double v;
        const char* label;
    } cases[] = {{0, "0"}, {20, "20"}, {999, "999"}, {1000, "1K"}, {1500, "1.5K"}, {20000, "20K"}, {2500000, "2.5M"}};
    for (const auto& c : cases) EXPECT_EQ(app::TickLabel(c.v), c.label) << c.v;
}

}  // namespace
