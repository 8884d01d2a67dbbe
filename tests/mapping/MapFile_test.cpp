/*
 * Exercises the text form of a field mapping by driving the mapping model through the shared
 * fixture and comparing grid cells, file bytes and message boxes. A typical test calls build(),
 * binds rows or writes a map file by hand, saves or loads, then reads the result back through
 * bindings() and fileBytes(). build() makes the grid and restores the current map at once, so
 * files, store entries and switches must be in place before it runs. The store keeps one
 * remembered map path per import type across builds, and the prompter records each box until
 * reset().
 */
#include "MappingTestSupport.h"

#include "core/Text.h"

#include <QDir>

using namespace hvn;
using namespace hvn::mapping;
using hvn::mapping::testing::fileBytes;
using hvn::mapping::testing::fileGrid;
using hvn::mapping::testing::MappingTest;
using hvn::mapping::testing::writeBytes;

namespace {

// Tests address these captions by grid row, counted from 1: Customer 1, Memo 2, Amount 3, Other 4,
// RefNumber 5. The trailing " *" marks a required field and is left out of the map file, so row 1
// is written as "Customer".
const QStringList kFields{QStringLiteral("Customer *"), QStringLiteral("Memo"), QStringLiteral("Amount"),
                          QStringLiteral("Other"), QStringLiteral("RefNumber *")};
// Columns count from 1 too. The first name holds a comma, which the file writes as "~" because the
// comma separates field and binding; the third has outer blanks, and maps refer to it as "Note".
const QStringList kColumns{QStringLiteral("Cust,Name|X"), QStringLiteral("Amt"), QStringLiteral(" Note ")};

// What one row is bound to. A default-constructed Cells stands for an unbound row, since a null
// QString compares equal to an empty one.
struct Cells {
    QString source;
    QString value;
    bool operator==(const Cells&) const = default;
};

// Starts at row 1 because row 0 holds the headings, so element i of the result is grid row i + 1:
// loaded[3] is row 4, "Other".
std::vector<Cells> bindings(const core::Grid& g)
{
    std::vector<Cells> out;
    for (int r = 1; r < g.rows(); ++r)
        out.push_back({g.text(r, kSourceCol), g.text(r, kValueCol)});
    return out;
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the same namespace as Cells.
void PrintTo(const Cells& c, std::ostream* os)
{
    *os << '{' << c.source.toStdString() << " | " << c.value.toStdString() << '}';
}

class MapFileTest : public MappingTest {
protected:
    // Builds the grid with no map around, then binds one row of every kind.
    void bindEveryKind()
    {
        // Row 4 stays unbound on purpose, to show that such a row gets no line in the file. A
        // failing ASSERT here leaves only this helper, not the test that called it.
        build(kFields, kColumns);
        ASSERT_TRUE(model().pickSource(1, 1));                                // column "Cust,Name|X"
        ASSERT_TRUE(model().typeValue(2, QStringLiteral("a,b~c")));           // fixed value
        ASSERT_TRUE(model().typeValue(3, QStringLiteral("=ROUND(Amt,2)~x"))); // formula
        ASSERT_TRUE(model().typeValue(5, QStringLiteral(" plain, two,commas ")));
    }
};

TEST_F(MapFileTest, EveryKindOfBindingSurvivesSaveAndLoad)
{
    bindEveryKind();
    const QString file = path(QStringLiteral("mine.dat"));
    model().saveMapAs(file);

    // "~" stands for a comma in fixed values, so the typed "a,b~c" cannot go out as Static: it
    // would come back as "a,b,c". It is written behind "Formula:" instead, where commas and "~"
    // stay as they are. The RefNumber value has no "~", so it keeps the Static form, with its
    // outer blanks cut and its two commas replaced.
    EXPECT_EQ(fileBytes(file), QByteArray("[HVN 4.0 Map]\r\n"
                                          "Customer,Cust~Name|X\r\n"
                                          "Memo,Formula:a,b~c\r\n"
                                          "Amount,Formula:=ROUND(Amt,2)~x\r\n"
                                          "RefNumber,Static:plain~ two~commas\r\n"));
    // saveMapAs also records the path under the import type, which is what lets the next build()
    // find the file without being told.
    EXPECT_EQ(store.mapFile(QStringLiteral("Invoice")), file);

    const std::vector<Cells> saved = bindings(model().grid());
    build(kFields, kColumns); // the next run restores the remembered map
    const std::vector<Cells> loaded = bindings(model().grid());
    ASSERT_EQ(loaded.size(), saved.size());
    EXPECT_EQ(loaded[0], saved[0]);
    EXPECT_EQ(loaded[1], saved[1]);
    EXPECT_EQ(loaded[2], saved[2]);
    EXPECT_EQ(loaded[3], (Cells{}));
    // Compared with a literal and not with saved[4], because the typed text had outer blanks that
    // the file does not carry.
    EXPECT_EQ(loaded[4], (Cells{QString(), QStringLiteral("plain, two,commas")}));
    // "Cust~Name|X" has been turned back into "Cust,Name|X" and matched to the first column.
    EXPECT_EQ(model().sourceColumnOf(1), 1);
    EXPECT_EQ(model().currentMap(), file);
    EXPECT_TRUE(prompter.asked().empty());
    // The cell a bound row may not use is grey: the value cell beside a column, the source cell
    // beside a value. Row 4 has neither, so it stays white.
    EXPECT_EQ(model().grid().style(1, kValueCol).back, kGrayText);
    EXPECT_EQ(model().grid().style(2, kSourceCol).back, kGrayText);
    EXPECT_EQ(model().grid().style(4, kSourceCol).back, kWhite);
}

TEST_F(MapFileTest, AFormulaHoldingTheFixedValueMarkLoadsBackAsTheSameFormula)
{
    build(kFields, kColumns);
    // The saved line contains both "Formula:" and "Static:". Since the marks are recognised
    // anywhere in the binding, a reader that tried "Static:" first would take this for a fixed
    // value.
    const QString formula = QStringLiteral("=[Amt]&\"Static:\"");
    ASSERT_TRUE(model().typeValue(3, formula));
    const QString file = path(QStringLiteral("static.dat"));
    model().saveMapAs(file);
    build(kFields, kColumns);
    EXPECT_EQ(model().grid().text(3, kValueCol), formula);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(MapFileTest, UnboundGridSavesTheHeaderAloneAndLoadsBackWhite)
{
    build(kFields, kColumns);
    const QString file = path(QStringLiteral("empty.dat"));
    model().saveMapAs(file);
    EXPECT_EQ(fileBytes(file), QByteArray("[HVN 4.0 Map]\r\n"));

    // Loading a map without bindings still runs the shading pass, which paints unbound cells
    // white; a cleared or refused grid shows the default colour instead.
    model().loadSavedMap(file);
    for (int r = 1; r < model().grid().rows(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(model().grid().style(r, kSourceCol).back, kWhite);
        EXPECT_EQ(model().grid().style(r, kValueCol).back, kWhite);
    }
}

TEST_F(MapFileTest, DefaultMapNameBlanksSlashesOfTheImportType)
{
    // A slash left in the import type would act as a folder separator, so "w/Bill" becomes "w
    // Bill" while the slashes of the folder part stay.
    EXPECT_EQ(defaultMapPath(QStringLiteral("/data/Importer"), QStringLiteral("Item Receipt w/Bill")),
              QStringLiteral("/data/Importer/Item Receipt w Bill map.dat"));

    build(kFields, kColumns, false, QStringLiteral("Item Receipt w/Bill"));
    EXPECT_EQ(model().currentMap(), path(QStringLiteral("Item Receipt w Bill map.dat")));
    // Nothing is bound, yet Next creates the file, because there is no existing map at that path
    // whose bindings could be lost.
    EXPECT_TRUE(model().saveMapOnNext());
    EXPECT_EQ(fileBytes(path(QStringLiteral("Item Receipt w Bill map.dat"))), QByteArray("[HVN 4.0 Map]\r\n"));
}

TEST_F(MapFileTest, MapFileSwitchWinsOnlyWhenItsFileExists)
{
    const QString switched = path(QStringLiteral("switched.dat"));
    const QString remembered = path(QStringLiteral("gone/remembered.dat"));
    // Neither the "gone" folder nor the file exists. The remembered path still becomes current,
    // whereas a path from the switch has to name an existing file.
    store.setMapFile(QStringLiteral("Invoice"), remembered);

    useSwitches({QStringLiteral("/MAP_FILE=") + switched});
    build(kFields, kColumns);
    EXPECT_EQ(model().currentMap(), remembered); // the switch names no file yet

    // The switch itself is unchanged; only the file appears. The second build() therefore shows
    // that existence is tested on each build.
    writeBytes(switched, "[HVN 4.0 Map]\r\nMemo,Amt\r\n");
    build(kFields, kColumns);
    EXPECT_EQ(model().currentMap(), switched);
    EXPECT_EQ(model().grid().text(2, kSourceCol), QStringLiteral("Amt"));
}

TEST_F(MapFileTest, RememberedMapWhoseFileHasGoneStaysCurrentAndIsCreatedOnSave)
{
    // Only the folder is made, not the file, so the later save has a place to write to and must
    // create old.dat itself.
    QDir(dir.path()).mkdir(QStringLiteral("maps"));
    const QString remembered = path(QStringLiteral("maps/old.dat"));
    store.setMapFile(QStringLiteral("Invoice"), remembered);
    build(kFields, kColumns);
    EXPECT_EQ(model().currentMap(), remembered);
    EXPECT_TRUE(prompter.asked().empty());

    ASSERT_TRUE(model().typeValue(4, QStringLiteral("x")));
    EXPECT_TRUE(model().saveMapOnNext());
    EXPECT_EQ(fileBytes(remembered), QByteArray("[HVN 4.0 Map]\r\nOther,Static:x\r\n"));
}

// Old maps: one comma-separated list, value k for row k + 1.
TEST_F(MapFileTest, HeaderlessMapsBindTheirLastFieldWhateverTheLineEnd)
{
    // Value 1 binds row 1 after "~" becomes a comma, value 2 gives row 2 the fixed text "5.00",
    // values 3 and 4 are empty, and value 5 binds row 5 to "Amt". A line end left on that last
    // value would make it "Amt\r\n", which matches no column, and the map would be refused.
    const std::vector<QByteArray> files{"Cust~Name|X,Static:5.00,,,Amt\r\n", "Cust~Name|X,Static:5.00,,,Amt\n",
                                        "Cust~Name|X,Static:5.00,,,Amt"};
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        const QString file = path(QStringLiteral("old.dat"));
        writeBytes(file, bytes);
        build(kFields, kColumns);
        model().loadSavedMap(file);
        EXPECT_TRUE(prompter.asked().empty());
        EXPECT_EQ(bindings(model().grid()), (std::vector<Cells>{{QStringLiteral("Cust,Name|X"), {}},
                                                                {{}, QStringLiteral("5.00")},
                                                                {},
                                                                {},
                                                                {QStringLiteral("Amt"), {}}}));
        EXPECT_EQ(model().sourceColumnOf(5), 2);
    }
}

TEST_F(MapFileTest, HeaderlessMapDropsValuesBeyondTheLastRow)
{
    // Two fields make two rows, so values 3 and 4 of the list have no row to go to. They are
    // dropped without a box, although the first two still bind.
    build({QStringLiteral("A"), QStringLiteral("B")}, kColumns);
    writeBytes(path(QStringLiteral("old.dat")), "Amt,Static:1,Amt,Amt");
    model().loadSavedMap(path(QStringLiteral("old.dat")));
    EXPECT_EQ(bindings(model().grid()), (std::vector<Cells>{{QStringLiteral("Amt"), {}}, {{}, QStringLiteral("1")}}));
}

TEST_F(MapFileTest, MapWithLfLineEndsLoads)
{
    // The comma in "=1,2" is kept raw because it belongs to a formula, while the "~" in the fixed
    // value "x~y" turns into a comma.
    writeBytes(path(QStringLiteral("lf.dat")), "[HVN 4.0 Map]\nCustomer,Amt\nMemo,Static:x~y\nAmount,Formula:=1,2\n");
    build(kFields, kColumns);
    model().loadSavedMap(path(QStringLiteral("lf.dat")));
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(model().grid().text(1, kSourceCol), QStringLiteral("Amt"));
    EXPECT_EQ(model().grid().text(2, kValueCol), QStringLiteral("x,y"));
    EXPECT_EQ(model().grid().text(3, kValueCol), QStringLiteral("=1,2"));
}

TEST_F(MapFileTest, RefusedMapWarnsWritesNothingAndItsFileOutlivesNext)
{
    // This is the default map path for the type "Invoice", so build() loads the file without a
    // call to loadSavedMap().
    const QString file = path(QStringLiteral("Invoice map.dat"));
    // "Client" is not among the columns, and one such line refuses the whole map: the Memo line,
    // valid by itself and placed first, must not be applied either.
    const QByteArray bytes("[HVN 4.0 Map]\r\nMemo,Static:kept\r\nCustomer,Client\r\n");
    writeBytes(file, bytes);
    build(kFields, kColumns);

    ASSERT_EQ(prompter.asked().size(), 1u);
    const core::Message& m = prompter.asked().front();
    EXPECT_EQ(m.text, QStringLiteral("Saved map does not match one or more fields from the current import file. "
                                     "Cannot load saved map. Please try loading the same file format used when "
                                     "creating the mapping or click the Load Map button to load a map for this file."));
    EXPECT_EQ(m.title, QStringLiteral("Importer Title"));
    EXPECT_EQ(m.icon, core::Icon::Warning);
    EXPECT_EQ(m.buttons, core::Buttons::Ok);
    EXPECT_EQ(bindings(model().grid()), std::vector<Cells>(kFields.size()));
    EXPECT_EQ(model().grid().style(2, kSourceCol).back, core::kDefaultColor); // not shaded
    // A refused map stays the current one, with mapRefused() set to keep Next from writing the
    // empty grid over it. A map that cannot be parsed does not become current at all.
    EXPECT_EQ(model().currentMap(), file);
    EXPECT_TRUE(model().mapRefused());

    EXPECT_FALSE(model().saveMapOnNext());
    EXPECT_EQ(fileBytes(file), bytes);
    // Loading alone does not remember the path here, and the declined save must not do so either.
    EXPECT_EQ(store.mapFile(QStringLiteral("Invoice")), QString());

    // Saving over it on purpose still works.
    model().saveMapAs(file);
    // An explicit save lifts the refusal and replaces the file. The grid is still empty, so the
    // Memo line is gone and the header alone remains.
    EXPECT_FALSE(model().mapRefused());
    EXPECT_EQ(fileBytes(file), QByteArray("[HVN 4.0 Map]\r\n"));
}

TEST_F(MapFileTest, RefusedLoadMapLeavesTheBindingsEmptiedAndTheFileAlone)
{
    const QString file = path(QStringLiteral("other.dat"));
    // A headerless list: "Client" is the value for row 1 and names no column, which refuses the
    // map.
    writeBytes(file, "Client,Static:1");
    build(kFields, kColumns);
    ASSERT_TRUE(model().typeValue(2, QStringLiteral("typed")));
    model().loadSavedMap(file);
    EXPECT_EQ(prompter.asked().size(), 1u);
    // A refused map costs the user the bindings made before it, unlike an unreadable one, which
    // leaves the grid as it was.
    EXPECT_EQ(model().grid().text(2, kValueCol), QString());
    EXPECT_EQ(model().currentMap(), file);
    EXPECT_FALSE(model().saveMapOnNext());
    EXPECT_EQ(fileBytes(file), QByteArray("Client,Static:1"));

    // A good map loaded afterwards is saved on Next again.
    writeBytes(path(QStringLiteral("good.dat")), "[HVN 4.0 Map]\r\nMemo,Amt\r\n");
    model().loadSavedMap(path(QStringLiteral("good.dat")));
    EXPECT_TRUE(model().saveMapOnNext());
}

TEST_F(MapFileTest, EveryOwnBindingEndsTheRefusalAndNextSavesIt)
{
    const QString file = path(QStringLiteral("Invoice map.dat"));
    const QByteArray refused("[HVN 4.0 Map]\r\nCustomer,Client\r\n");
    // Each edit is stored as a function so that it can run against a freshly refused map. An
    // ASSERT failing inside a lambda leaves just the lambda, and the checks in the loop still run.
    const std::vector<std::pair<const char*, std::function<void()>>> edits{
        {"field match", [this] { model().matchFields(); }},
        {"a column picked", [this] { ASSERT_TRUE(model().pickSource(2, 1)); }},
        {"a value typed", [this] { ASSERT_TRUE(model().typeValue(2, QStringLiteral("typed"))); }},
    };
    // Field Match finds the Memo row by the column of that name.
    const QStringList columns{QStringLiteral("Memo"), QStringLiteral("Amt")};
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // Written anew on each pass, because the pass before has saved its own bindings over the
        // file.
        writeBytes(file, refused);
        build(kFields, columns);
        ASSERT_TRUE(model().mapRefused());
        edit();
        EXPECT_FALSE(model().mapRefused());
        EXPECT_TRUE(model().saveMapOnNext());
        // composeMapText() returns the text without a final line end, and saving adds it.
        EXPECT_EQ(fileBytes(file), composeMapText(model().grid()).toUtf8() + "\r\n");
        EXPECT_NE(fileBytes(file), refused);
    }
}

// What decides is the map on disk: when the grid binds nothing, Next writes only if the file there
// binds nothing either.
TEST_F(MapFileTest, AGridBindingNothingNeverOverwritesAMapThatBindsFields)
{
    const QString file = path(QStringLiteral("Invoice map.dat"));
    const QByteArray bytes("[HVN 4.0 Map]\r\nMemo,Amt\r\n");
    writeBytes(file, bytes);
    build(kFields, kColumns);
    ASSERT_FALSE(model().mapRefused());
    // The map loaded without refusal, so emptying the grid by hand is what puts the file's Memo
    // line at stake.
    model().clearMap();
    EXPECT_FALSE(model().saveMapOnNext());
    EXPECT_EQ(fileBytes(file), bytes);
    // Refused and then cleared: still kept.
    writeBytes(file, "[HVN 4.0 Map]\r\nCustomer,Client\r\n");
    build(kFields, kColumns);
    model().clearMap();
    EXPECT_FALSE(model().saveMapOnNext());
    EXPECT_EQ(fileBytes(file), QByteArray("[HVN 4.0 Map]\r\nCustomer,Client\r\n"));
    // Over a map file that binds nothing the empty map is written as before.
    writeBytes(file, "[HVN 4.0 Map]\r\n");
    build(kFields, kColumns);
    EXPECT_TRUE(model().saveMapOnNext());
    EXPECT_EQ(fileBytes(file), QByteArray("[HVN 4.0 Map]\r\n"));
}

// One text handed to applyMapText() and its outcome. An empty expected list means the map was
// turned down and the colours stay; five blank Cells mean it was accepted but bound nothing, so
// the grid is still shaded.
struct BodyCase {
    const char* name;
    QString text;
    std::vector<Cells> expected; // rows of kFields; empty: nothing written
    int boxes;
};

TEST_F(MapFileTest, ReadingRules)
{
    const QString H = kMapHeader + QStringLiteral("\r\n");
    // In "xStatic:1" the value is what remains after seven characters, the length of the mark,
    // giving ":1"; a formula starts right behind its mark, giving "=2". Splitting at commas,
    // "Memo,Static:a,b,c" makes four pieces and is joined again, while "Other,Static:a,b,c,d"
    // makes five and the line is passed over without a box. "A~B" is looked up as "A,B", which no
    // column is called, so that map is refused.
    const std::vector<BodyCase> cases{
        {"header after other text",
         QStringLiteral("junk") + H + QStringLiteral("Memo,Amt"),
         {{}, {QStringLiteral("Amt"), {}}, {}, {}, {}},
         0},
        {"unknown caption dropped, marked caption matches nothing",
         H + QStringLiteral("Nope,Amt\r\nCustomer *,Amt\r\nMemo,Note"),
         {{}, {QStringLiteral("Note"), {}}, {}, {}, {}},
         0},
        {"Static: or Formula: anywhere passes",
         H + QStringLiteral("Memo,xStatic:1\r\nOther,x Formula:=2"),
         {{}, {{}, QStringLiteral(":1")}, {}, {{}, QStringLiteral("=2")}, {}},
         0},
        {"later line wins its cell, column and value fill both",
         H + QStringLiteral("Memo,Amt\r\nMemo,Note\r\nMemo,Static:v"),
         {{}, {QStringLiteral("Note"), QStringLiteral("v")}, {}, {}, {}},
         0},
        {"raw commas in a fixed value, up to four pieces",
         H + QStringLiteral("Memo,Static:a,b,c\r\nOther,Static:a,b,c,d"),
         {{}, {{}, QStringLiteral("a,b,c")}, {}, {}, {}},
         0},
        {"blank lines skipped",
         H + QStringLiteral("\r\n\r\nMemo,Amt\r\n\r\n"),
         {{}, {QStringLiteral("Amt"), {}}, {}, {}, {}},
         0},
        {"line without comma", H + QStringLiteral("Memo,Amt\r\nbroken"), {}, 1},
        {"column the file lacks, whatever the caption", H + QStringLiteral("Memo,Amt\r\nNope,Missing"), {}, 1},
        {"column name holding ~ reads back with ,", H + QStringLiteral("Memo,A~B"), {}, 1},
        {"empty text binds nothing", QString(), std::vector<Cells>(5), 0},
        {"headerless ~ stands for ,", QStringLiteral(",Static:1~2"), {{}, {{}, QStringLiteral("1,2")}, {}, {}, {}}, 0},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        build(kFields, kColumns);
        // Drops boxes left from earlier cases, so the count below belongs to this text alone.
        prompter.reset();
        core::Grid g = model().grid();
        g.setBackColor(1, kSourceCol, core::kYellow); // a refused map leaves the colours alone
        (void)applyMapText(g, c.text, prompter, QStringLiteral("T"));
        EXPECT_EQ(int(prompter.asked().size()), c.boxes);
        EXPECT_EQ(bindings(g), c.expected.empty() ? std::vector<Cells>(5) : c.expected);
        // Yellow surviving proves that the shading pass did not run. White fits each accepted
        // case, since none of them binds row 1.
        EXPECT_EQ(g.style(1, kSourceCol).back, c.expected.empty() ? core::kYellow : kWhite);
    }
}

TEST_F(MapFileTest, LineWithoutCommaGivesTheErrorReport)
{
    build(kFields, kColumns);
    core::Grid g = model().grid();
    EXPECT_EQ(loadMap4(g, QStringLiteral("Memo,Amt\r\nbroken\r\n"), prompter, QStringLiteral("T")), MapLoadResult::Failed);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked().front().title, QStringLiteral("Error in frmVizad: Function LoadMap4"));
    EXPECT_EQ(prompter.asked().front().text,
              QStringLiteral("Line: 3 The map cannot be read: its line 3 (\"broken\") has no comma between the field "
                             "and its column or value. The map was not loaded, and the file is left as it is.\r\r"
                             "(Error #9)"));
}

TEST_F(MapFileTest, AMapThatCannotBeReadIsNeverCurrentAndStaysOnDiskAsItWas)
{
    const QString broken = path(QStringLiteral("Invoice map.dat"));
    const QByteArray bytes("[HVN 4.0 Map]\r\nMemo,Amt\r\nbroken line\r\n");
    const QString told = QStringLiteral("Line: 3 The map file \"%1\" cannot be read: its line 3 (\"broken line\") has "
                                        "no comma between the field and its column or value. The map was not loaded, "
                                        "and the file is left as it is.\r\r(Error #9)")
                             .arg(broken);
    writeBytes(broken, bytes);

    // The type's map on building the page: nothing bound, no current map, nothing saved on Next
    // even after the user binds fields by hand.
    build(kFields, kColumns);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked().front().text, told);
    EXPECT_EQ(bindings(model().grid()), std::vector<Cells>(kFields.size()));
    EXPECT_EQ(model().currentMap(), QString());
    EXPECT_EQ(model().currentMapCaption(), QStringLiteral("Current Map:"));
    ASSERT_TRUE(model().typeValue(2, QStringLiteral("typed")));
    // With no current map there is no path to save to, so even a bound row does not reach the
    // broken file.
    EXPECT_FALSE(model().saveMapOnNext());
    EXPECT_EQ(fileBytes(broken), bytes);

    // Load Map of the broken file: the bindings and the current map stay as they were.
    const QString good = path(QStringLiteral("good.dat"));
    writeBytes(good, "[HVN 4.0 Map]\r\nMemo,Amt\r\n");
    model().loadSavedMap(good);
    ASSERT_EQ(model().currentMap(), good);
    const std::vector<Cells> bound = bindings(model().grid());
    prompter.reset();
    model().loadSavedMap(broken);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked().front().text, told);
    // The text is checked before the grid is touched, which is why a failed load can leave the
    // bindings, and the current map with them, as they were.
    EXPECT_EQ(bindings(model().grid()), bound);
    EXPECT_EQ(model().currentMap(), good);
    EXPECT_TRUE(model().saveMapOnNext());
    EXPECT_EQ(fileBytes(broken), bytes);
    EXPECT_EQ(fileBytes(good), QByteArray("[HVN 4.0 Map]\r\nMemo,Amt\r\n"));

    // A file that is there but cannot be read at all is no map either.
    const QString locked = path(QStringLiteral("locked.dat"));
    writeBytes(locked, "[HVN 4.0 Map]\r\nMemo,Amt\r\n");
    // Leaves the owner write permission only, so an ordinary user can no longer open the file for
    // reading.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    if (!QFile(locked).open(QIODevice::ReadOnly)) { // root reads it all the same
        prompter.reset();
        model().loadSavedMap(locked);
        EXPECT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(model().currentMap(), good);
    }
}

// A damaged map whose first lines name columns the file lacks is told as damaged, not as a
// mismatch: Load Map of it keeps the bindings and the current map.
TEST_F(MapFileTest, ADamagedMapNamingColumnsTheFileLacksIsToldAsDamaged)
{
    build(kFields, kColumns);
    const QString good = path(QStringLiteral("good.dat"));
    writeBytes(good, "[HVN 4.0 Map]\r\nMemo,Amt\r\n");
    model().loadSavedMap(good);
    const std::vector<Cells> bound = bindings(model().grid());
    const QString broken = path(QStringLiteral("broken.dat"));
    writeBytes(broken, "[HVN 4.0 Map]\r\nMemo,Gone\r\nAmount,Lost\r\nbroken line\r\n");
    prompter.reset();
    model().loadSavedMap(broken);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked().front().text.startsWith(
        QStringLiteral("Line: 4 The map file \"%1\" cannot be read: its line 4 (\"broken line\")").arg(broken)))
        << prompter.asked().front().text.toStdString();
    EXPECT_EQ(bindings(model().grid()), bound);
    EXPECT_EQ(model().currentMap(), good);
}

} // namespace
