// A member named by a literal is found by the literal's address after its first lookup: what that
// finds is what the lookup by text finds, on every shape, and a shape made where another one was
// is not answered from the other's lookups.
#include "objlib/records/Kinds.h"
#include "objlib/records/TxnKinds.h"
#include "objlib/records/Record.h"

#include <gtest/gtest.h>
#include <optional>

namespace hvn::objlib::test {

namespace {

// The same few literals, asked of each shape in turn and then again.
int byLiteral(const ShapeDef& shape, int which)
{
    switch (which) {
    case 0: return shape.indexOf(u"Amount");
    case 1: return shape.indexOf(u"ItemName");
    case 2: return shape.indexOf(u"TxnID");
    case 3: return shape.indexOf(u"RefNumber");
    case 4: return shape.indexOf(u"NoSuchMember");
    default: return shape.indexOf(u"");
    }
}

const char16_t* const kTexts[] = {u"Amount", u"ItemName", u"TxnID", u"RefNumber", u"NoSuchMember", u""};

} // namespace

TEST(MemberNames, ALiteralFindsWhatItsTextFindsOnEveryShape)
{
    std::vector<const ShapeDef*> shapes;
    for (const TxnKindDef& def : txnKinds()) {
        shapes.push_back(&def.shape);
        for (const LineListDef& lines : def.lines)
            shapes.push_back(lines.shape);
    }
    for (int round = 0; round < 2; ++round)
        for (const ShapeDef* shape : shapes)
            for (int which = 0; which < int(std::size(kTexts)); ++which) {
                SCOPED_TRACE(shape->name().toStdString() + " " + QString::fromUtf16(kTexts[which]).toStdString());
                EXPECT_EQ(byLiteral(*shape, which), shape->indexOfText(QStringView(kTexts[which])));
            }
}

TEST(MemberNames, AShapeMadeWhereAnotherWasFindsItsOwnMembers)
{
    std::optional<ShapeDef> shape;
    shape.emplace(QStringLiteral("T"), QStringLiteral("Amount$ ItemName TxnID"));
    const ShapeDef* at = &*shape;
    EXPECT_EQ(byLiteral(*shape, 0), 0);
    EXPECT_EQ(byLiteral(*shape, 3), -1);
    shape.emplace(QStringLiteral("T"), QStringLiteral("RefNumber TxnID ItemName Amount$"));
    ASSERT_EQ(&*shape, at);
    for (int which = 0; which < int(std::size(kTexts)); ++which) {
        SCOPED_TRACE(which);
        EXPECT_EQ(byLiteral(*shape, which), shape->indexOfText(QStringView(kTexts[which])));
    }
    EXPECT_EQ(byLiteral(*shape, 0), 3);
    // A member set reads and writes through the same lookups.
    MemberSet set(&*shape);
    EXPECT_TRUE(set.set(u"Amount", core::Money::fromUnits(12300)));
    EXPECT_EQ(set.money(u"Amount"), core::Money::fromUnits(12300));
    EXPECT_EQ(set.money(QStringLiteral("Amount")), core::Money::fromUnits(12300));
    EXPECT_FALSE(set.isSet(u"NoSuchMember"));
}

} // namespace hvn::objlib::test
