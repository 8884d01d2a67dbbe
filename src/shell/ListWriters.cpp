/*
 * Registers a callback for each list writer under the writer's name; a call builds a fresh
 * environment, lends it to the writer for that pass and returns its result.
 */
#include "shell/ListWriters.h"

#include "listimport/ClassAccountLists.h"
#include "listimport/ItemList.h"
#include "listimport/ItemStructures.h"
#include "listimport/NameLists.h"
#include "listimport/PeopleLists.h"
#include "listimport/PriceLevels.h"
#include "shell/ImportDispatch.h"
#include "txn/common/WriterFrame.h"

namespace hvn::shell {

namespace {

struct ListWriterRow {
    const char16_t* writerName;
    bool (*write)(txn::WriterEnv&);
};

// A row here is all that plugListWriters needs to plug a writer; the name is the key handed to the
// dispatch.
constexpr ListWriterRow kListWriters[] = {
    {u"WriteClassList", listimport::WriteClassList},
    {u"WriteAccountList", listimport::WriteAccountList},
    {u"WriteCustomerList", listimport::WriteCustomerList},
    {u"WriteVendorList", listimport::WriteVendorList},
    {u"WriteItemList", listimport::WriteItemList},
    {u"WriteEmployeeList", listimport::WriteEmployeeList},
    {u"WriteOtherNameList", listimport::WriteOtherNameList},
    {u"WritePriceLevelList", listimport::WritePriceLevelList},
    {u"WriteItemAssy", listimport::WriteItemAssy},
    {u"WriteItemGroup", listimport::WriteItemGroup},
    {u"WriteItemFixedAsset", listimport::WriteItemFixedAsset},
};

} // namespace

void plugListWriters(ImportDispatch& dispatch, const MakeWriterEnv& makeEnv)
{
    for (const ListWriterRow& r : kListWriters) {
        // List writers take no validate flag, so the callback drops the one it gets and does the
        // same work for either value. makeEnv is captured by value because the Wizard constructor
        // passes a local.
        const auto write = r.write;
        (void)dispatch.setWriter(QString::fromUtf16(r.writerName), [makeEnv, write](bool) {
            txn::WriterEnv env = makeEnv();
            return write(env);
        });
    }
}

} // namespace hvn::shell
