/*
 * Gathers the coded fields in one table, its words coming from functions such as itemTypeWords,
 * which reads the very table the item import matches against.
 */
#include "listimport/CodedFields.h"

#include "listimport/ItemList.h"
#include "listimport/ListRules.h"
#include "listimport/PriceLevels.h"

namespace hvn::listimport {

const std::vector<CodedField>& codedFields()
{
    // Only the price level types have anyCase false: their words count in the case shown.
    static const std::vector<CodedField> fields = {
        {QStringLiteral("Account List"), QStringLiteral("Account Type"), accountTypeWords(), true, {}},
        {QStringLiteral("Item List"), QStringLiteral("Item Type"), itemTypeWords(), true, {}},
        {QStringLiteral("Price Level List"), QStringLiteral("Type"), priceLevelTypeWords(), false, {}},
        {QString(), QStringLiteral("Is Active"), activeWords(), true,
         QStringLiteral("the yes and no of the regional language")},
    };
    return fields;
}

} // namespace hvn::listimport
