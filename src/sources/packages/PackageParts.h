#pragma once
// What the .xlsx and .xlsb readers share of a workbook's zip package: its small XML parts read
// element by element, and the relationships that lead from the package to the workbook part and
// from there to its sheets, strings and styles. Damage is thrown as PackageDamage.
#include "sources/packages/XlsxReader.h"
#include "sources/packages/ZipPackage.h"

#include <QXmlStreamReader>
#include <functional>
#include <map>

namespace hvn::sources {

// Parts read whole (the workbook, its relationships and styles) are never near this size; one
// past it is too large to read.
inline constexpr qsizetype kSmallPartLimit = qsizetype(32) << 20;

// An XML part read element by element; a part that is not well-formed is damage.
// Elements nested deeper than a sheet's (XmlWindows::kMaxDepth) are damage, found before the
// reader keeps them all.
class XmlPart {
public:
    XmlPart(const ZipPackage& package, const QString& name);
    QXmlStreamReader& xml() { return m_xml; }
    // The next token, or the next start element (false at the end of the part).
    QXmlStreamReader::TokenType readNext();
    bool nextStart();
    void check() const;
    [[nodiscard]] QStringView attr(QStringView local) const;

private:
    QString m_name;
    QByteArray m_bytes;
    QXmlStreamReader m_xml;
    int m_depth = 0;
};

struct Relation {
    QString type; // the last piece of the type, "worksheet", "chartsheet", "styles"...
    QString target;
};

// The relationships of `part` by id (of the package itself for an empty part), targets resolved
// against it; external ones left out. Each is counted in the budget as it is kept.
[[nodiscard]] std::map<QString, Relation> relationsOf(const ZipPackage& package, const QString& part,
                                                      LoadBudget* budget = nullptr);
// What a text kept as a QString takes: its characters and its own keeping.
[[nodiscard]] inline std::uint64_t keptBytes(QStringView text)
{
    return sizeof(QString) + 32 + 2 * std::uint64_t(text.size());
}
// The package's main part (its officeDocument relationship), else `fallback`.
[[nodiscard]] QString mainPart(const ZipPackage& package, const QString& fallback);
// The target of the first relationship of that type, or empty.
[[nodiscard]] QString targetOfType(const std::map<QString, Relation>& relations, QStringView type);

// A workbook part as both readers give it: the date system, the worksheets in order (chart,
// dialog and macro sheets left out), and the workbook's relationships.
struct PackageSheet {
    QString name;
    QString part;
};
struct PackageWorkbook {
    QDate dayZero{1899, 12, 30};
    std::vector<PackageSheet> sheets;
    std::map<QString, Relation> relations;
    // .xlsb: by sheet reference (what a formula's 3-D reference or external name cites), whether
    // it leads out of the workbook.
    std::vector<bool> outsideRefs;
};

// What both readers do around their own parsing: the package opened, the sheet list, the sheet
// asked for (letter case aside) read by `readSheet` into the book's cells, and damage turned
// into the failure that names the file. Both count what they keep in the load's one budget.
using LoadBudgetPtr = std::shared_ptr<LoadBudget>;
[[nodiscard]] bool readPackageBook(const QByteArray& bytes, const QString& name, const QString& wantedSheet, XlsxBook& book,
                                   WorkbookFailure& failure,
                                   const std::function<PackageWorkbook(const ZipPackage&, LoadBudget&)>& readWorkbook,
                                   const std::function<void(const ZipPackage&, const PackageWorkbook&, const PackageSheet&,
                                                            XlsxBook&, const LoadBudgetPtr&)>& readSheet);

// What the workbook's sheets may unpack to together, each as its part's bound allows: no more
// than that can cite its shared strings.
[[nodiscard]] std::uint64_t sheetsBound(const ZipPackage& package, const PackageWorkbook& book);

// The formula cells the tally found without results, into the book.
void noteFormulas(const FormulaTally& formulas, XlsxBook& book);

} // namespace hvn::sources
