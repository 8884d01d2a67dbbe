#pragma once
// The field catalogue: builds every import type's field list from the company facts and the
// options, then widens the lists by library version, edition, currencies, inventory sites,
// serial or lot numbers and the company's custom fields. Start-up and an options save call the
// same builder; each keeps its own order of the widening steps.
#include "app/CompanyFacts.h"
#include "core/Prompter.h"
#include "mapping/CompanyTables.h"
#include "mapping/FieldList.h"
#include "mapping/ImportTypes.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace hvn::mapping {

enum class ItemLayout { Rows = 0, Columns = 1 }; // FileType

// The facts of a US company with no widening preference: the catalogue's input until the
// session's are known.
inline app::CompanyFacts usCompany()
{
    app::CompanyFacts f;
    f.Country = QStringLiteral("US");
    return f;
}

struct CatalogueInput {
    // Company facts; the country "US", "CA", "UK" or "AU", compared exactly.
    app::CompanyFacts facts = usCompany();

    // The session: its qbXML version number (none: the session did not answer, and the error
    // it gave) and its country.
    std::optional<float> qbxmlVersion;
    QString sessionCountry;
    QString sessionError = QStringLiteral("The session did not report its qbXML version");
    long sessionErrorNumber = 0;

    // Options and switches.
    bool addrLine5 = false;
    bool useAmount = false;
    bool itemAcct = false;
    bool custCompany = false;
    bool recPay3 = false;
    bool recPayAutoApply = false;
    bool timeRate = false;
    bool billColRow = false;
    bool checkColRow = false;
    bool creditCardColRow = false;
    bool nonUSARAccount = false;
    bool jeDebitCredit = false;
    bool jeName = false;
    bool ecommerce = false;        // chkEcom
    bool creditCardFields = false; // chkEnableCCFields
    ItemLayout fileType = ItemLayout::Rows;
    int colRowCount = 0; // expense column groups; 0 stands for 15

    // CustomFields at start-up, chkCustomFields at an options save; and the company's
    // definitions in the order it gives them.
    bool customFields = false;
    std::vector<CustomFieldDef> customFieldDefs;
};

class FieldLists {
public:
    [[nodiscard]] FieldList& operator[](ListId id) { return m_lists[std::size_t(id)]; }
    [[nodiscard]] const FieldList& operator[](ListId id) const { return m_lists[std::size_t(id)]; }
    // The list of an import type's display text; nullptr for the separator or no type.
    [[nodiscard]] const FieldList* forImportType(const QString& importType) const;
    bool operator==(const FieldLists&) const = default;

private:
    std::array<FieldList, kListCount> m_lists;
};

enum class BuildOrder {
    StartUp,     // serial/lot captions before the custom-field captions
    OptionsSave, // custom-field captions before the serial/lot captions
};

struct CatalogueResult {
    FieldLists lists;
    // The facts the build may change, for the caller to store back.
    bool sdkAtLeast6 = false;
    int colRowCount = 0;
    CustomFieldNames customFieldNames;
    // Reports for the caller to show, in order; the build goes on after each as the
    // procedures do.
    std::vector<core::Message> errors;
};

// Builds the lists for the plainest case, before any widening. Lists a failed build did not
// reach keep their text from `previous`.
[[nodiscard]] CatalogueResult buildBaseFieldLists(const CatalogueInput& in, const FieldLists& previous = {});

// Builds the lists and widens them in the order given. Lists a failed base build did not
// reach keep their text from `previous`.
[[nodiscard]] CatalogueResult buildFieldLists(const CatalogueInput& in, BuildOrder order, const FieldLists& previous = {});

// The seven sales types whose lists end with "Sales Tax Code".
inline constexpr std::array<ListId, 7> kSalesLists{ListId::SalesReceipt,     ListId::Invoice,  ListId::InvoiceLinkSalesOrder,
                                                   ListId::SalesOrder,       ListId::Estimate, ListId::CreditMemo,
                                                   ListId::InvoiceCreditMemo};

inline const QString kSalesTaxCode = QStringLiteral("Sales Tax Code");

} // namespace hvn::mapping
