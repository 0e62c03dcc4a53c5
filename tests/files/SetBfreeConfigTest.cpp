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
    SmallTaper() : table_(kTaperColumns, TaperRow(kPedalDrawbar, 40) + 1, 0, 1) {}

    void Wire(int drawbar, int key, const std::string& tg, const std::string& level, int set = kSet1955)
    {
        table_.SetCell(kTgColumn, TaperRow(drawbar, key), tg);
        table_.SetCell(SetColumn(set), TaperRow(drawbar, key), level);
    }

    SetBfreeConfig Config(SetBfreeManuals manuals, int set = kSet1955, const SetBfreeSource& source = {}) const
    {
        return MakeSetBfreeConfig(SetBfreeEntries(TaperTableView(table_), set, manuals), source);
    }

    CellTable& Table() { return table_; }

private:
    CellTable table_;
};

// The entry lines, commented ones with their "# ".
std::vector<std::string> EntryLines(const std::string& text)
{
    std::vector<std::string> entries;
    for (const std::string& line : testing::Lines(text))
        if (line.rfind("osc.taper.", 0) == 0 || line.rfind("# osc.taper.", 0) == 0)
            entries.push_back(line);
    return entries;
}

// The header: every line up to the first keyboard's heading.
std::vector<std::string> HeaderLines(const std::string& text)
{
    std::vector<std::string> header;
    for (const std::string& line : testing::Lines(text)) {
        if (line.empty())
            break;
        header.push_back(line);
    }
    return header;
}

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
    taper.Wire(kPedalDrawbar, 0, "1", "1");
    taper.Wire(kPedalDrawbar, 31, "32", "128");
    taper.Wire(kPedalDrawbar, 32, "33", "128");  // setBfree has 32 pedal keys
    return taper;
}

TEST(SetBfreeConfig, MapsDrawbarsAndKeysToSetBfreesKeysBusesAndWheels)
{
    const std::vector<std::string> upper = {
        "# osc.taper.k0.b0.t13=0.784314", "# osc.taper.k5.b0.t18=0.392157", "osc.taper.k7.b4.t31=0.000000",
        "# osc.taper.k10.b3.t92=0.011765", "osc.taper.k60.b8.t91=1.000000"};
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

TEST(SetBfreeConfig, GainIsTheSetsLevelOver255WithSixDecimals)
{
    SmallTaper taper;
    taper.Wire(2, 1, "20", "400", kTestSet);
    taper.Wire(2, 2, "21", "-40", kTestSet);
    taper.Wire(2, 3, "22", "2147483647", kTestSet);
    taper.Wire(2, 4, "23", "$FF", kTestSet);  // hexadecimal, as the taper files read it
    taper.Table().SetCell(SetColumn(kSet1955), TaperRow(2, 1), "1");
    // A negative level would be a wire of inverted phase: it is written silent.
    const SetBfreeConfig test = taper.Config(SetBfreeManuals::Upper, kTestSet);
    EXPECT_EQ(EntryLines(test.Text),
              (std::vector<std::string>{"osc.taper.k1.b2.t20=1.568627", "osc.taper.k2.b2.t21=0.000000",
                                        "osc.taper.k3.b2.t22=8421504.498039", "osc.taper.k4.b2.t23=1.000000"}));
    EXPECT_EQ(test.NegativeSilenced, 1);
    EXPECT_NE(test.Text.find("# setBfree takes a negative gain as the wire's phase inverted"), std::string::npos);
    EXPECT_EQ(EntryLines(taper.Config(SetBfreeManuals::Upper, kSet1955).Text).front(),
              "osc.taper.k1.b2.t20=0.003922");
}

TEST(SetBfreeConfig, ATableShorterThanTheDrawbarBlocksGivesTheWiresItHas)
{
    CellTable table(kTaperColumns, TaperRow(0, 3), 0, 1);  // wires 0 to 2 only
    for (int key = 0; key < 5; ++key) {
        table.SetCell(kTgColumn, TaperRow(0, key), std::to_string(13 + key));
        table.SetCell(SetColumn(kSet1955), TaperRow(0, key), "255");
    }
    const SetBfreeConfig config =
        MakeSetBfreeConfig(SetBfreeEntries(TaperTableView(table), kSet1955, SetBfreeManuals::Lower), {});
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
    const std::string text = MappingTable().Config(SetBfreeManuals::Both, kSetRecap, source).Text;
    std::string header;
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

    const std::string lowerOnly = MappingTable().Config(SetBfreeManuals::Lower).Text;
    EXPECT_EQ(lowerOnly.find("refuses key 0"), std::string::npos);
    EXPECT_NE(lowerOnly.find("Use: setBfree -c FILE, or the line config.read=FILE"), std::string::npos);
}

TEST(SetBfreeConfig, NoNameBreaksOutOfTheHeadersComments)
{
    SetBfreeSource source;
    source.Program = "zr7-taper";
    source.SetName = "1955";
    source.Folder = "/tmp/a\nosc.taper.k5.b5.t5=9\r" + std::string(5000, 'x');
    source.FileNames = {"Gen\nerator.csv"};
    source.FileName = "x\n.cfg";
    const std::string text = MappingTable().Config(SetBfreeManuals::Lower, kSet1955, source).Text;
    for (const std::string& line : HeaderLines(text)) {
        EXPECT_EQ(line.rfind("#", 0), 0u) << line;
        EXPECT_LT(line.size(), 400u);
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
    EXPECT_EQ(EntryLines(text).size(), 7u);
}

// setBfree reads 2,047 bytes of a line and takes what is left of a longer
// one as a line of its own: a header line longer than that would let a name
// make a statement. Every header line stays within 200 bytes of UTF-8,
// without control characters, whatever the names hold.
TEST(SetBfreeConfig, HeaderLinesAreShortUtf8WithoutControlCharacters)
{
    std::string clef;
    for (int i = 0; i < 100; ++i)
        clef += "\xF0\x9D\x84\x9E";  // U+1D11E, four bytes
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "\xC3\xBC";
    const struct {
        const char* name;
        std::string folder;
        std::string shown;  // how the header shows the folder, when checked
    } cases[] = {
        {"no UTF-8, then a line feed and a statement", std::string(2048, '\x80') + "\nconfig.read=/some/other.cfg", ""},
        {"no UTF-8, then a statement", std::string(2048, '\x80') + "osc.taper.k5.b3.t20=0.99", ""},
        {"a long word of four-byte characters", "/" + clef, ""},
        {"a long name of two-byte characters with spaces", umlauts + " " + umlauts, ""},
        {"stray bytes and control characters", "/a\x80" "b\x01" "c\xC3\xA4" "d\xC2\x85" "e\x7F" "f\xC3", "/a?b?c\xC3\xA4" "d?e?f?"},
    };
    const SmallTaper taper = MappingTable();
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
        source.FileNames = {c.folder, "WiringData.csv"};
        source.FileName = c.folder;
        const std::string text = taper.Config(SetBfreeManuals::Lower, kSet1955, source).Text;
        std::vector<std::string> statements;
        std::string header;
        for (const std::string& line : testing::Lines(text)) {
            EXPECT_LE(line.size(), 200u);
            for (size_t at = 0; at < line.size();) {
                char32_t character = 0;
                const size_t length = NextUtf8(line, at, character);
                if (length == 0) {
                    ADD_FAILURE() << "no UTF-8 at byte " << at << " of " << line;
                    break;
                }
                EXPECT_FALSE(character < 0x20 || (character >= 0x7F && character <= 0x9F)) << line;
                at += length;
            }
            if (!line.empty() && line[0] != '#')
                statements.push_back(line);
            else if (!line.empty())
                header += line.substr(line.size() > 1 ? 2 : 1) + " ";
        }
        EXPECT_EQ(statements, entries);
        if (!c.shown.empty()) {
            EXPECT_NE(header.find("Folder: " + c.shown + " Files: " + c.shown + ", WiringData.csv "), std::string::npos)
                << header;
        }
    }
}

TEST(SetBfreeConfig, NoteCountsTheEntriesLeftAsComments)
{
    SetBfreeConfig config;
    EXPECT_EQ(SetBfreeRefusalNote(config), "");
    config.KeyOrBusRefused = 69;
    EXPECT_EQ(SetBfreeRefusalNote(config),
              "69 entries left as comments, since setBfree refuses key 0 and bus 0: key 0 keeps setBfree's own "
              "taper, and the upper 16' is silent on keys 1 to 60");
    config.KeyOrBusRefused = 0;
    config.WheelRefused = 1;
    EXPECT_EQ(SetBfreeRefusalNote(config), "1 entry left as comments, since setBfree has no tone wheel above 91");
    config.NegativeSilenced = 3;
    EXPECT_EQ(SetBfreeRefusalNote(config),
              "1 entry left as comments, since setBfree has no tone wheel above 91; 3 entries of a negative taper "
              "level written with the gain 0, a silent wire, since setBfree plays a negative gain with the phase "
              "inverted");
}

}  // namespace
}  // namespace zr7
