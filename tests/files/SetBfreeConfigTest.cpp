// The setBfree configuration of a small hand-made taper table: which wires
// become which lines, which stay comments, and a header that no name can
// break.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calc/TaperTableView.h"
#include "core/CellTable.h"
#include "core/TableLayout.h"
#include "core/Utf8.h"
#include "files/FilesTestSupport.h"
#include "files/SetBfreeConfig.h"

namespace zr7 {
namespace {

// A taper table up to the pedal's key 40, every wire without a TG until set.
class SmallTaper {
public:
    // TaperRow gives the row of a wire, so a table that ends with the pedal's key 40 needs one row
    // more than that number. Key 40 lies past the 32 keys setBfree's pedal has, which leaves room
    // for a wire that must get no line.
    SmallTaper() : table_(kTaperColumns, TaperRow(kPedalDrawbar, 40) + 1, 0, 1) {}

    // Fills the two cells an entry is made from. The TG column is shared by the sets while the
    // level goes to the column of one set, so wiring the same key again for another set also
    // replaces its TG.
    void Wire(int drawbar, int key, const std::string& tg, const std::string& level, int set = kSet1955)
    {
        table_.SetCell(kTgColumn, TaperRow(drawbar, key), tg);
        table_.SetCell(SetColumn(set), TaperRow(drawbar, key), level);
    }

    SetBfreeConfig Config(const SetBfreeLayout& layout, int set = kSet1955, const SetBfreeSource& source = {}) const
    {
        // The layout goes in twice: first to choose and place the entries, then to word the header
        // and add the statements. Both calls must get the same layout, or the header would
        // describe other lines than those below it.
        return MakeSetBfreeConfig(SetBfreeEntries(TaperTableView(table_), set, layout), layout, source);
    }
    // The manuals with the upper 16' left as comments, the pedal written and
    // the gains the taper levels / 255: the mapping alone.
    SetBfreeConfig Config(SetBfreeManuals manuals, int set = kSet1955, const SetBfreeSource& source = {}) const
    {
        return Config(PlainLayout(manuals), set, source);
    }

    // Static, so that a test with a table of its own can use the same layout without building a
    // SmallTaper.
    static SetBfreeLayout PlainLayout(SetBfreeManuals manuals)
    {
        SetBfreeLayout layout;
        layout.Manuals = manuals;
        layout.Upper16 = SetBfreeUpper16::None;
        layout.Pedal = true;
        layout.Level = SetBfreeLevel::Taper;
        return layout;
    }

    // Lets a test set a single cell, such as the level of a second set, without writing the TG
    // again as Wire does.
    CellTable& Table() { return table_; }

private:
    CellTable table_;
};

// The entry lines, commented ones with their "# ".
std::vector<std::string> EntryLines(const std::string& text)
{
    // Keeps the order of the text, so a comparison with the result checks the order of the entries
    // as well as their wording. rfind with position 0 tests for a prefix without searching the
    // rest of the line.
    std::vector<std::string> entries;
    for (const std::string& line : testing::Lines(text))
        if (line.rfind("osc.taper.", 0) == 0 || line.rfind("# osc.taper.", 0) == 0)
            entries.push_back(line);
    return entries;
}

// The header: every line up to the first keyboard's heading.
std::vector<std::string> HeaderLines(const std::string& text)
{
    // The header ends at the first empty line, so this relies on the header having none within it.
    // A text that began with an empty line would give an empty result, and a loop over it would
    // check nothing.
    std::vector<std::string> header;
    for (const std::string& line : testing::Lines(text)) {
        if (line.empty())
            break;
        header.push_back(line);
    }
    return header;
}

// The wires most tests here share, each standing for one rule of the mapping. Expected counts and
// lines in several tests follow from these calls: a wire added or changed here changes the totals
// of 8, 4 and 6 lines, the refusals and the 7 entries expected further down.
SmallTaper MappingTable()
{
    SmallTaper taper;
    taper.Wire(0, 0, "13", "200");    // upper key 0: refused
    taper.Wire(0, 5, "18", "100");    // upper bus 0: refused
    taper.Wire(2, 5, "", "255");      // no TG: no line
    taper.Wire(2, 6, "0", "255");     // TG 0: no line
    taper.Wire(1, 6, "-3", "255");    // negative TG: no line
    taper.Wire(4, 7, "31", "12.5");   // a level that is no integer counts as 0
    taper.Wire(3, 10, "92", "3");     // no such wheel: refused
    taper.Wire(8, 60, "91", "255");
    // Pedal keys 0 and 31 are the two ends of the range setBfree takes: they become keys 128 and
    // 159. Key 32 would become 160, so it gets no line, not even a comment.
    taper.Wire(kPedalDrawbar, 0, "1", "1");
    taper.Wire(kPedalDrawbar, 31, "32", "128");
    taper.Wire(kPedalDrawbar, 32, "33", "128");  // setBfree has 32 pedal keys
    return taper;
}

TEST(SetBfreeConfig, MapsDrawbarsAndKeysToSetBfreesKeysBusesAndWheels)
{
    // Within a manual the entries run by key, not by drawbar: key 7 on bus 4 stands before key 10
    // on bus 3, though the table's wires are set in drawbar blocks.
    const std::vector<std::string> upper = {
        "# osc.taper.k0.b0.t13=0.784314", "# osc.taper.k5.b0.t18=0.392157", "osc.taper.k7.b4.t31=0.000000",
        "# osc.taper.k10.b3.t92=0.011765", "osc.taper.k60.b8.t91=1.000000"};
    // The same five wires on the lower manual. Key 0 has become 64 and bus 0 has become 9, so the
    // first two are real lines here; wheel 92 is refused on either manual.
    const std::vector<std::string> lower = {"osc.taper.k64.b9.t13=0.784314", "osc.taper.k69.b9.t18=0.392157",
                                            "osc.taper.k71.b13.t31=0.000000", "# osc.taper.k74.b12.t92=0.011765",
                                            "osc.taper.k124.b17.t91=1.000000"};
    const std::vector<std::string> pedal = {"osc.taper.k128.b18.t1=0.003922", "osc.taper.k159.b18.t32=0.501961"};
    auto joined = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const struct {
        SetBfreeManuals manuals;
        std::vector<std::string> entries;
        // Lines counts the entries that are not comments. With both manuals there are 5 + 5 + 2 =
        // 12 entries: 2 are refused for key or bus and 2 for the wheel, once per manual, which
        // leaves 8.
        int lines, keyOrBusRefused, wheelRefused;
    } cases[] = {
        {SetBfreeManuals::Both, joined({upper, lower, pedal}), 8, 2, 2},
        {SetBfreeManuals::Upper, joined({upper, pedal}), 4, 2, 1},
        {SetBfreeManuals::Lower, joined({lower, pedal}), 6, 0, 1},
    };
    const SmallTaper taper = MappingTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.manuals));
        const SetBfreeConfig config = taper.Config(c.manuals);
        EXPECT_EQ(EntryLines(config.Text), c.entries);
        EXPECT_EQ(config.Lines, c.lines);
        EXPECT_EQ(config.KeyOrBusRefused, c.keyOrBusRefused);
        EXPECT_EQ(config.WheelRefused, c.wheelRefused);
    }
}

// The lines setBfree takes that are no taper lines.
std::vector<std::string> OtherStatements(const std::string& text)
{
    // Whatever is neither empty, a comment nor a taper line, so a statement that slipped in from
    // anywhere in the text shows up in the result, not just the expected ones.
    std::vector<std::string> statements;
    for (const std::string& line : testing::Lines(text))
        if (!line.empty() && line[0] != '#' && line.rfind("osc.taper.", 0) != 0)
            statements.push_back(line);
    return statements;
}

// Unlike PlainLayout this leaves the pedal out unless asked. LevelDecibels keeps its default, so a
// caller that uses SetBfreeLevel::Decibels sets it afterwards.
SetBfreeLayout LayoutOf(SetBfreeManuals manuals, SetBfreeUpper16 upper16, bool pedal = false,
                        SetBfreeLevel level = SetBfreeLevel::Taper)
{
    SetBfreeLayout layout;
    layout.Manuals = manuals;
    layout.Upper16 = upper16;
    layout.Pedal = pedal;
    layout.Level = level;
    return layout;
}

// setBfree takes no line for bus 0: on bus 19 the upper 16' has a drawbar
// of its own once CC 70 moves it; the channel swap leaves it a comment and
// lets channel 1 play the lower manual.
TEST(SetBfreeConfig, TheUpper16RoutesMoveItsLinesAndAddTheirStatements)
{
    const std::string controller = "midi.controller.upper.70=pedal.drawbar513";
    const struct {
        const char* name;
        SetBfreeManuals manuals;
        SetBfreeUpper16 upper16;
        // Moving to bus 19 frees key 5 from its comment but not key 0, which setBfree refuses on
        // whatever bus it is.
        std::vector<std::string> upper16Lines;  // the 16' lines of keys 0 and 5
        std::vector<std::string> statements;
    } cases[] = {
        {"bus 19", SetBfreeManuals::Both, SetBfreeUpper16::PedalBus,
         {"# osc.taper.k0.b19.t13=0.784314", "osc.taper.k5.b19.t18=0.392157"}, {controller}},
        {"bus 19 of the upper manual alone", SetBfreeManuals::Upper, SetBfreeUpper16::PedalBus,
         {"# osc.taper.k0.b19.t13=0.784314", "osc.taper.k5.b19.t18=0.392157"}, {controller}},
        {"no upper manual for bus 19", SetBfreeManuals::Lower, SetBfreeUpper16::PedalBus, {}, {}},
        {"channels swapped", SetBfreeManuals::Both, SetBfreeUpper16::ChannelSwap,
         {"# osc.taper.k0.b0.t13=0.784314", "# osc.taper.k5.b0.t18=0.392157"},
         {"midi.upper.channel=2", "midi.lower.channel=1"}},
        {"channels swapped, lower manual alone", SetBfreeManuals::Lower, SetBfreeUpper16::ChannelSwap, {},
         {"midi.upper.channel=2", "midi.lower.channel=1"}},
        {"none", SetBfreeManuals::Both, SetBfreeUpper16::None,
         {"# osc.taper.k0.b0.t13=0.784314", "# osc.taper.k5.b0.t18=0.392157"}, {}},
    };
    const SmallTaper taper = MappingTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SetBfreeConfig config = taper.Config(LayoutOf(c.manuals, c.upper16));
        std::vector<std::string> upper16Lines;
        for (const std::string& line : EntryLines(config.Text)) {
            // The two wires are found by key and TG, since their bus is what changes between the
            // cases. The dot after the key number keeps k50 from matching k5, and the lower
            // manual's copies do not match because their keys are 64 and 69.
            const bool key0 = line.find("taper.k0.") != std::string::npos && line.find(".t13=") != std::string::npos;
            const bool key5 = line.find("taper.k5.") != std::string::npos && line.find(".t18=") != std::string::npos;
            if (key0 || key5)
                upper16Lines.push_back(line);
        }
        EXPECT_EQ(upper16Lines, c.upper16Lines);
        EXPECT_EQ(OtherStatements(config.Text), c.statements);
        // The lower manual's 16' stays on bus 9.
        EXPECT_EQ(config.Text.find("\nosc.taper.k69.b9.t18=0.392157\n") != std::string::npos,
                  c.manuals != SetBfreeManuals::Upper);
    }
    // Key 0 is refused for its key, not its bus: the note and header say so.
    const SetBfreeConfig onBus19 = taper.Config(LayoutOf(SetBfreeManuals::Upper, SetBfreeUpper16::PedalBus));
    // KeyOrBusRefused counts the entries refused for either reason, BusRefused those that have a
    // usable key and fail on the bus alone. Here key 0 counts in the first and key 5, now on bus
    // 19, in neither.
    EXPECT_EQ(onBus19.KeyOrBusRefused, 1);
    EXPECT_EQ(onBus19.BusRefused, 0);
}

// The pedal drawbar is written when asked. Otherwise setBfree plays its own
// pedal, and where bus 19 carries the upper 16', setBfree's own wiring of
// the pedal keys is written out without bus 19, at setBfree's own gain.
TEST(SetBfreeConfig, ThePedalIsWrittenWhenAskedOrAsSetBfreesOwnWithoutBus19)
{
    const SmallTaper taper = MappingTable();
    // Picks the written pedal lines by key number. The prefix "osc.taper.k" has 11 characters, so
    // stoi starts at the number and stops at the dot: "128.b18" reads as 128. The test for 128
    // drops keys such as 10 or the lower manual's 124, which also begin with 1; commented lines
    // fail the prefix.
    auto pedalLines = [&](const SetBfreeLayout& layout) {
        std::vector<std::string> lines;
        for (const std::string& line : EntryLines(taper.Config(layout).Text))
            if (line.rfind("osc.taper.k1", 0) == 0 && std::stoi(line.substr(11)) >= 128)
                lines.push_back(line);
        return lines;
    };
    // When the table's pedal is asked for, its two wires are the whole pedal, even with the upper
    // 16' on bus 19: setBfree's own wiring is not added to them.
    EXPECT_EQ(pedalLines(LayoutOf(SetBfreeManuals::Both, SetBfreeUpper16::PedalBus, true)),
              (std::vector<std::string>{"osc.taper.k128.b18.t1=0.003922", "osc.taper.k159.b18.t32=0.501961"}));
    EXPECT_EQ(pedalLines(LayoutOf(SetBfreeManuals::Both, SetBfreeUpper16::None)), std::vector<std::string>{});
    // The layout names bus 19, but without the upper manual no line lands there, so setBfree's own
    // pedal needs no replacement.
    EXPECT_EQ(pedalLines(LayoutOf(SetBfreeManuals::Lower, SetBfreeUpper16::PedalBus)), std::vector<std::string>{});

    const std::vector<std::string> own = pedalLines(
        LayoutOf(SetBfreeManuals::Upper, SetBfreeUpper16::PedalBus, false, SetBfreeLevel::SetBfree));
    // 32 keys with 8 buses each: 18 to 26 are nine, less bus 19. The assertion stops the test on
    // another size, since the iterators below would run past the end of a shorter list.
    ASSERT_EQ(own.size(), 32u * 8);
    // The gains stay 1.000000 although the layout asks for setBfree's level, which multiplies the
    // taper's gains by about 3.016: that factor is for the table's wires, not for the pedal wiring
    // copied from setBfree.
    EXPECT_EQ(std::vector<std::string>(own.begin(), own.begin() + 8),
              (std::vector<std::string>{"osc.taper.k128.b18.t1=1.000000", "osc.taper.k128.b20.t13=1.000000",
                                        "osc.taper.k128.b21.t25=1.000000", "osc.taper.k128.b22.t32=1.000000",
                                        "osc.taper.k128.b23.t37=1.000000", "osc.taper.k128.b24.t41=1.000000",
                                        "osc.taper.k128.b25.t44=1.000000", "osc.taper.k128.b26.t49=1.000000"}));
    // The last key on the last bus: key 0 has wheel 49 on bus 26, and key 31 has 49 + 31 = 80.
    EXPECT_EQ(own.back(), "osc.taper.k159.b26.t80=1.000000");
    for (const std::string& line : own)
        EXPECT_EQ(line.find(".b19."), std::string::npos) << line;

    // Without an upper 16' line there is nothing on bus 19: no controller
    // line, and setBfree's own pedal plays as it is.
    SmallTaper no16;
    // One wire on drawbar 2, so that the upper manual has lines but none for its 16'. It becomes
    // bus 2 on the upper manual and bus 9 + 2 = 11 on the lower.
    no16.Wire(2, 5, "18", "100");
    const SetBfreeConfig plain = no16.Config(LayoutOf(SetBfreeManuals::Both, SetBfreeUpper16::PedalBus));
    EXPECT_EQ(EntryLines(plain.Text), (std::vector<std::string>{"osc.taper.k5.b2.t18=0.392157",
                                                                "osc.taper.k69.b11.t18=0.392157"}));
    EXPECT_EQ(OtherStatements(plain.Text), std::vector<std::string>{});
    // An empty note shows that the unused bus 19 route is not reported as a cost either.
    EXPECT_EQ(SetBfreeNote(plain), "");
}

// Level 128 gives 128 / 255 = 0.501961 before scaling. setBfree's level multiplies it by about
// 3.0165 to 1.514153, and -6.0206 dB is a factor of 10^(-6.0206 / 20) = 0.5, which gives 0.250980.
TEST(SetBfreeConfig, TheLevelScalesTheTapersGainsByOneFactor)
{
    const struct {
        const char* name;
        SetBfreeLevel level;
        double decibels;
        std::string line;  // the pedal's key 31 at level 128
    } cases[] = {
        {"the taper", SetBfreeLevel::Taper, 0, "osc.taper.k159.b18.t32=0.501961"},
        {"setBfree's own", SetBfreeLevel::SetBfree, 0, "osc.taper.k159.b18.t32=1.514153"},
        {"a gain in dB", SetBfreeLevel::Decibels, -6.0206, "osc.taper.k159.b18.t32=0.250980"},
    };
    const SmallTaper taper = MappingTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetBfreeLayout layout = LayoutOf(SetBfreeManuals::Lower, SetBfreeUpper16::None, true, c.level);
        layout.LevelDecibels = c.decibels;
        const std::vector<std::string> lines = EntryLines(taper.Config(layout).Text);
        ASSERT_FALSE(lines.empty());
        // The pedal's entries follow the manuals', so the last entry is pedal key 31, the wire of
        // level 128.
        EXPECT_EQ(lines.back(), c.line);
    }
}

// Gains above 1 are not cut off: 400 / 255 is written as 1.568627. The largest 32-bit level,
// 2147483647, gives 8421504.498039, which checks that the division keeps its fraction at that
// size. The wires start at key 1 on drawbar 2, so none is refused for its key or bus.
TEST(SetBfreeConfig, GainIsTheSetsLevelOver255WithSixDecimals)
{
    SmallTaper taper;
    taper.Wire(2, 1, "20", "400", kTestSet);
    taper.Wire(2, 2, "21", "-40", kTestSet);
    taper.Wire(2, 3, "22", "2147483647", kTestSet);
    taper.Wire(2, 4, "23", "$FF", kTestSet);  // hexadecimal, as the taper files read it
    // The same wire gets another level in a second set. The last check finds 1 / 255 = 0.003922
    // there, so the gain comes from the set asked for and not from the test set's 400.
    taper.Table().SetCell(SetColumn(kSet1955), TaperRow(2, 1), "1");
    // A negative level would be a wire of inverted phase: it is written silent.
    const SetBfreeConfig test = taper.Config(SetBfreeManuals::Upper, kTestSet);
    EXPECT_EQ(EntryLines(test.Text),
              (std::vector<std::string>{"osc.taper.k1.b2.t20=1.568627", "osc.taper.k2.b2.t21=0.000000",
                                        "osc.taper.k3.b2.t22=8421504.498039", "osc.taper.k4.b2.t23=1.000000"}));
    // Of the four levels only -40 is below 0. The wire keeps its line with the gain 0, and the
    // count lets the note report the change.
    EXPECT_EQ(test.NegativeSilenced, 1);
    EXPECT_NE(test.Text.find("# setBfree takes a negative gain as the wire's phase inverted"), std::string::npos);
    EXPECT_EQ(EntryLines(taper.Config(SetBfreeManuals::Upper, kSet1955).Text).front(),
              "osc.taper.k1.b2.t20=0.003922");
}

TEST(SetBfreeConfig, ATableShorterThanTheDrawbarBlocksGivesTheWiresItHas)
{
    // The size is a row count, so TaperRow(0, 3), the row of key 3, is the first one missing. The
    // loop below still sets keys 3 and 4, and the expected lines end with key 2.
    CellTable table(kTaperColumns, TaperRow(0, 3), 0, 1);  // wires 0 to 2 only
    for (int key = 0; key < 5; ++key) {
        table.SetCell(kTgColumn, TaperRow(0, key), std::to_string(13 + key));
        table.SetCell(SetColumn(kSet1955), TaperRow(0, key), "255");
    }
    // The lower manual, so that key 0 becomes 64 and gets a real line. The layout also asks for
    // the pedal, whose block lies wholly past the end of this table: it must yield no entries.
    const SetBfreeLayout layout = SmallTaper::PlainLayout(SetBfreeManuals::Lower);
    const SetBfreeConfig config = MakeSetBfreeConfig(SetBfreeEntries(TaperTableView(table), kSet1955, layout), layout, {});
    EXPECT_EQ(EntryLines(config.Text),
              (std::vector<std::string>{"osc.taper.k64.b9.t13=1.000000", "osc.taper.k65.b9.t14=1.000000",
                                        "osc.taper.k66.b9.t15=1.000000"}));
}

TEST(SetBfreeConfig, HeaderNamesTheSourceHowToUseItTheMappingAndTheRefusals)
{
    SetBfreeSource source;
    source.Program = "zr7-taper 9.9";
    source.SetName = "Recap";
    source.Folder = "/home/organ/zr7";
    source.FileNames = {"Custom.csv", "WiringData.csv", "ZR75_tapering.ini"};
    source.FileName = "organ.cfg";
    // The set's name in the header comes from the source, not from the set number. The table has
    // its levels in the 1955 column, which does not matter here, as the header alone is checked.
    const std::string text = MappingTable().Config(SetBfreeManuals::Both, kSetRecap, source).Text;
    std::string header;
    // Joins the header into one string without the comment signs, so a phrase is found even where
    // the header wraps it over two lines. A bare "#" has nothing after it to skip two characters
    // of, hence the smaller offset.
    for (const std::string& line : HeaderLines(text)) {
        ASSERT_EQ(line.rfind("#", 0), 0u) << line;
        header += line.substr(line.size() > 1 ? 2 : 1) + " ";
    }
    for (const char* part :
         {"zr7-taper 9.9", "set Recap", "Folder: /home/organ/zr7", "Files: Custom.csv, WiringData.csv, ZR75_tapering.ini",
          "setBfree -c organ.cfg", "config.read=organ.cfg", "key 64 + k on bus 9 + d", "key 128 + k on bus 18",
          "taper level / 255", "A wire without a TG has no line", "refuses key 0 and bus 0",
          "key 0 keeps setBfree's own taper", "stays silent on keys 1 to 60", "tone wheels 1 to 91 only"})
        EXPECT_NE(header.find(part), std::string::npos) << part << " in: " << header;

    // With the lower manual alone no entry is refused for key 0 or bus 0, so the header must not
    // explain a refusal. The source is left at its default here, and the usage line then shows
    // FILE in place of a name.
    const std::string lowerOnly = MappingTable().Config(SetBfreeManuals::Lower).Text;
    EXPECT_EQ(lowerOnly.find("refuses key 0"), std::string::npos);
    EXPECT_NE(lowerOnly.find("Use: setBfree -c FILE, or the line config.read=FILE"), std::string::npos);
}

// The header says what each choice does in setBfree and what it costs.
TEST(SetBfreeConfig, HeaderSaysWhatTheRouteThePedalAndTheLevelDoInSetBfree)
{
    const struct {
        const char* name;
        SetBfreeLayout layout;
        std::vector<std::string> parts;
        // Phrases that must not appear: a header that explained a route, a pedal or a level the
        // layout does not use would mislead as much as a missing line.
        std::vector<std::string> absent;
    } cases[] = {
        {"the 16' on bus 19, setBfree's level",
         LayoutOf(SetBfreeManuals::Both, SetBfreeUpper16::PedalBus, false, SetBfreeLevel::SetBfree),
         {"the 16' on bus 19", "the pedal drawbar is not written", "refuses key 0 (\"Key number must be 0--159\")",
          "CC 70 on channel 1", "silent until CC 70 moves it", "skips setBfree's vibrato and chorus",
          "the pedal's 5 1/3' is used up", "setBfree's own wiring of its 32 pedal keys is written out below",
          "taper level / 255 times 3.016", "times 3.016 (+9.59 dB)", "as loud as setBfree's own taper"},
         {"bus 0 (", "stays silent on keys 1 to 60", "pedal 8'"}},
        {"the 16' on bus 19 with the pedal",
         LayoutOf(SetBfreeManuals::Upper, SetBfreeUpper16::PedalBus, true, SetBfreeLevel::Taper),
         {"key 128 + k on bus 18", "setBfree's pedal 8' and its other pedal drawbars are silenced"},
         {"own wiring of its 32 pedal keys", "Level:", "times"}},
        {"channels swapped", LayoutOf(SetBfreeManuals::Both, SetBfreeUpper16::ChannelSwap),
         {"refuses key 0 and bus 0", "midi.upper.channel=2 and midi.lower.channel=1",
          "channel 1 plays the lower manual, which carries the whole taper", "channel 1 has no percussion"},
         {"bus 19", "Level:"}},
        {"a gain in dB", LayoutOf(SetBfreeManuals::Lower, SetBfreeUpper16::None, false, SetBfreeLevel::Decibels),
         {"times 0.500 (-6.02 dB)"},
         {"Upper 16':", "as loud as"}},
    };
    // A copy of the case, because the table is const and the decibels are set on its layout.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case, though it counts for the last one alone: the case with setBfree's
        // level still expects 3.016, and those with the plain taper expect no level line at all.
        // -6.02 dB gives the factor 0.500.
        c.layout.LevelDecibels = -6.02;
        std::string header;
        for (const std::string& line : HeaderLines(MappingTable().Config(c.layout).Text))
            header += line.substr(line.size() > 1 ? 2 : 1) + " ";
        for (const std::string& part : c.parts)
            EXPECT_NE(header.find(part), std::string::npos) << part << " in: " << header;
        for (const std::string& part : c.absent)
            EXPECT_EQ(header.find(part), std::string::npos) << part << " in: " << header;
    }
}

TEST(SetBfreeConfig, NoNameBreaksOutOfTheHeadersComments)
{
    SetBfreeSource source;
    source.Program = "zr7-taper";
    source.SetName = "1955";
    // The line feed would turn the rest into a valid taper line if it were copied as it is, and
    // the long tail would make a very long header line.
    source.Folder = "/tmp/a\nosc.taper.k5.b5.t5=9\r" + std::string(5000, 'x');
    source.FileNames = {"Gen\nerator.csv"};
    source.FileName = "x\n.cfg";
    const std::string text = MappingTable().Config(SetBfreeManuals::Lower, kSet1955, source).Text;
    for (const std::string& line : HeaderLines(text)) {
        EXPECT_EQ(line.rfind("#", 0), 0u) << line;
        EXPECT_LT(line.size(), 400u);
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
    // The five lower entries, the commented one among them, and the two of the pedal. A folder
    // name that broke out would add an eighth.
    EXPECT_EQ(EntryLines(text).size(), 7u);
}

// setBfree reads 2,047 bytes of a line and takes what is left of a longer
// one as a line of its own: a header line longer than that would let a name
// make a statement. Every header line stays within 200 bytes of UTF-8,
// without control characters, whatever the names hold.
TEST(SetBfreeConfig, HeaderLinesAreShortUtf8WithoutControlCharacters)
{
    // 400 bytes without a space: the line must be cut inside the word, and the limit must fall
    // between characters, not within the four bytes of one.
    std::string clef;
    for (int i = 0; i < 100; ++i)
        clef += "\xF0\x9D\x84\x9E";  // U+1D11E, four bytes
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "\xC3\xBC";
    // 2,048 stray bytes are one more than setBfree reads of a line, so text after them would start
    // a new line if they were copied unchanged. In the last case the string literals are split
    // because a hexadecimal escape takes in the hex digits after it: "\x80b" would be read as one
    // escape.
    const struct {
        const char* name;
        std::string folder;
        // A stray byte or a control character shows as one "?", also U+0085, which takes two
        // bytes, and the lead byte cut off at the end; the valid umlaut stays as it is.
        std::string shown;  // how the header shows the folder, when checked
    } cases[] = {
        {"no UTF-8, then a line feed and a statement", std::string(2048, '\x80') + "\nconfig.read=/some/other.cfg", ""},
        {"no UTF-8, then a statement", std::string(2048, '\x80') + "osc.taper.k5.b3.t20=0.99", ""},
        {"a long word of four-byte characters", "/" + clef, ""},
        {"a long name of two-byte characters with spaces", umlauts + " " + umlauts, ""},
        {"stray bytes and control characters", "/a\x80" "b\x01" "c\xC3\xA4" "d\xC2\x85" "e\x7F" "f\xC3", "/a?b?c\xC3\xA4" "d?e?f?"},
    };
    const SmallTaper taper = MappingTable();
    // The statements of the same table without any names, as the measure: four lines of the lower
    // manual and two of the pedal. The names below must not add to them, change them or remove
    // one.
    std::vector<std::string> entries;  // the lines setBfree takes as statements
    for (const std::string& line : EntryLines(taper.Config(SetBfreeManuals::Lower).Text))
        if (line[0] != '#')
            entries.push_back(line);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetBfreeSource source;
        source.Program = "zr7-taper";
        source.SetName = "1955";
        source.Folder = c.folder;
        // The same text stands in for the folder, a file name and the configuration's own name, so
        // each place where the header shows a name is tried.
        source.FileNames = {c.folder, "WiringData.csv"};
        source.FileName = c.folder;
        const std::string text = taper.Config(SetBfreeManuals::Lower, kSet1955, source).Text;
        std::vector<std::string> statements;
        std::string header;
        // Goes over the whole text and not just the header, so an empty line made by a name could
        // not hide what comes after it.
        for (const std::string& line : testing::Lines(text)) {
            EXPECT_LE(line.size(), 200u);
            for (size_t at = 0; at < line.size();) {
                char32_t character = 0;
                const size_t length = NextUtf8(line, at, character);
                if (length == 0) {
                    ADD_FAILURE() << "no UTF-8 at byte " << at << " of " << line;
                    // With length 0 the position would not move on and the loop would not end.
                    break;
                }
                // The control characters below 0x20, DEL, and the range 0x80 to 0x9F, which in
                // UTF-8 takes two bytes and so passes a check of single bytes.
                EXPECT_FALSE(character < 0x20 || (character >= 0x7F && character <= 0x9F)) << line;
                at += length;
            }
            // Takes in lines of any kind that are no comment, so a "config.read=" line made by a
            // name would be caught as surely as a taper line.
            if (!line.empty() && line[0] != '#')
                statements.push_back(line);
            else if (!line.empty())
                header += line.substr(line.size() > 1 ? 2 : 1) + " ";
        }
        EXPECT_EQ(statements, entries);
        if (!c.shown.empty()) {
            // Joined with single spaces, the folder line runs straight into the file list, so the
            // exact text also shows that nothing was put between or left out.
            EXPECT_NE(header.find("Folder: " + c.shown + " Files: " + c.shown + ", WiringData.csv "), std::string::npos)
                << header;
        }
    }
}

// The 69 entries are a full upper manual: key 0 on nine drawbars, and bus 0 on keys 1 to 60. With
// the 16' on bus 19 the 60 are gone and 9 remain. The parts of the note are joined with "; ", the
// refusals and silenced levels before the route and the pedal.
TEST(SetBfreeConfig, NoteCountsTheEntriesLeftAsCommentsAndSaysWhatTheChoicesCost)
{
    const std::string keyAndBus = "69 entries left as comments, since setBfree refuses key 0 and bus 0: key 0 keeps "
                                  "setBfree's own taper, and the upper 16' is silent on keys 1 to 60";
    const std::string pedalBus = "the upper 16' plays on setBfree's bus 19, moved by CC 70 on channel 1 alone: it "
                                 "starts in, follows neither setBfree's programs, -U nor its window, skips vibrato "
                                 "and chorus, and takes the pedal's 5 1/3'";
    const std::string swap = ", and channel 2 the upper: channel 1 has no percussion, and setBfree's programs and -U "
                             "set the upper manual";
    const std::string pedal = "setBfree plays the pedal keys through the pedal drawbar's lines alone: its pedal 8' "
                              "is silenced";
    const struct {
        const char* name;
        SetBfreeManuals manuals;
        SetBfreeUpper16 upper16;
        bool pedal;
        int keyOrBus, bus, wheel, negative;
        std::string note;
    } cases[] = {
        {"nothing to tell", SetBfreeManuals::Both, SetBfreeUpper16::None, false, 0, 0, 0, 0, ""},
        {"key 0 and bus 0", SetBfreeManuals::Both, SetBfreeUpper16::None, false, 69, 60, 0, 0, keyAndBus},
        {"no wheel, negative levels", SetBfreeManuals::Both, SetBfreeUpper16::None, false, 0, 0, 1, 3,
         "1 entry left as comments, since setBfree has no tone wheel above 91; 3 entries of a negative taper "
         "level written with the gain 0, a silent wire, since setBfree plays a negative gain with the phase "
         "inverted"},
        {"the 16' on bus 19", SetBfreeManuals::Both, SetBfreeUpper16::PedalBus, false, 9, 0, 0, 0,
         "9 entries left as comments, since setBfree refuses key 0: key 0 keeps setBfree's own taper; " + pedalBus},
        {"no upper manual for bus 19", SetBfreeManuals::Lower, SetBfreeUpper16::PedalBus, false, 0, 0, 0, 0, ""},
        {"channels swapped", SetBfreeManuals::Both, SetBfreeUpper16::ChannelSwap, false, 69, 60, 0, 0,
         keyAndBus + "; channel 1 plays the lower manual, with the whole taper" + swap},
        {"channels swapped, upper manual alone", SetBfreeManuals::Upper, SetBfreeUpper16::ChannelSwap, false, 0, 0,
         0, 0, "channel 1 plays the lower manual, with setBfree's own taper" + swap},
        {"the pedal", SetBfreeManuals::Both, SetBfreeUpper16::None, true, 69, 60, 0, 0, keyAndBus + "; " + pedal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are filled by hand, without a table or a text: the note is made from the
        // layout and the counts alone.
        SetBfreeConfig config;
        config.Layout.Manuals = c.manuals;
        config.Layout.Upper16 = c.upper16;
        config.Layout.Pedal = c.pedal;
        // Follows the rule tested above: bus 19 is in use only when the upper manual is written.
        // For the lower manual alone it is false, and the note stays empty.
        config.Upper16OnPedalBus = c.upper16 == SetBfreeUpper16::PedalBus && c.manuals != SetBfreeManuals::Lower;
        config.PedalLines = c.pedal ? 32 : 0;
        config.KeyOrBusRefused = c.keyOrBus;
        config.BusRefused = c.bus;
        config.WheelRefused = c.wheel;
        config.NegativeSilenced = c.negative;
        EXPECT_EQ(SetBfreeNote(config), c.note);
    }
}

}  // namespace
}  // namespace zr7
