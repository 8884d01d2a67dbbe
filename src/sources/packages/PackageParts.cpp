/*
 * Opens a workbook's zip package and follows its relationships to the sheet asked for, leaving the
 * parsing of workbook and sheet to two callbacks. readPackageBook drives the load: it builds the
 * package and one budget, lets the first callback list the sheets, then hands the chosen one to
 * the second. The callbacks can use relationsOf, mainPart and targetOfType to find parts, and
 * XmlPart to walk the small XML ones. Damage travels as an exception from any depth and becomes a
 * failure only in readPackageBook.
 */
#include "sources/packages/PackageParts.h"

#include "sources/packages/XmlWindows.h"

#include <QStringList>
#include <algorithm>
#include <set>

namespace hvn::sources {
namespace {

// Keeps the trailing slash: "xl/workbook.bin" gives "xl/". Without a slash lastIndexOf is -1, so
// the folder is empty, the package root.
QString folderOf(const QString& part)
{
    return part.left(part.lastIndexOf(u'/') + 1);
}

// A relationship target against the part that names it; "/x" is from the package root.
QString resolve(const QString& base, const QString& target)
{
    // From base "xl/workbook.bin", "../docs/a.xml" starts at [xl], drops it and gives
    // "docs/a.xml".
    QStringList parts = target.startsWith(u'/') ? QStringList() : folderOf(base).split(u'/', Qt::SkipEmptyParts);
    for (const QString& piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == u"..") {
            // A ".." above the package root is ignored.
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (piece != u".") {
            parts.append(piece);
        }
    }
    return parts.join(u'/');
}

} // namespace

XmlPart::XmlPart(const ZipPackage& package, const QString& name)
    : m_name(name), m_bytes(package.readAll(name, kSmallPartLimit)), m_xml(m_bytes)
{
}

QXmlStreamReader::TokenType XmlPart::readNext()
{
    const QXmlStreamReader::TokenType t = m_xml.readNext();
    // The depth is raised before the test, so an element at exactly kMaxDepth passes and the next
    // one inside it throws.
    if (t == QXmlStreamReader::StartElement && ++m_depth > XmlWindows::kMaxDepth)
        throw PackageDamage{
            QStringLiteral("its part %1 nests elements more than %2 deep").arg(m_name).arg(XmlWindows::kMaxDepth)};
    if (t == QXmlStreamReader::EndElement)
        --m_depth;
    // A parse error is not thrown here; callers that loop on readNext themselves must call check()
    // afterwards.
    return t;
}

bool XmlPart::nextStart()
{
    while (!m_xml.atEnd())
        if (readNext() == QXmlStreamReader::StartElement)
            return true;
    // atEnd() is also true after an error, so this tells a finished part from a broken one.
    check();
    return false;
}

void XmlPart::check() const
{
    if (!m_xml.hasError())
        return;
    if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        throw PackageDamage{
            QStringLiteral("its part %1 is cut short (it ends at line %2)").arg(m_name).arg(m_xml.lineNumber())};
    throw PackageDamage{QStringLiteral("its part %1 is not well-formed (line %2: %3)")
                            .arg(m_name)
                            .arg(m_xml.lineNumber())
                            .arg(m_xml.errorString())};
}

// Compares the local name only, whatever the namespace prefix; a missing attribute gives an empty
// view.
QStringView XmlPart::attr(QStringView local) const
{
    for (const QXmlStreamAttribute& a : m_xml.attributes())
        if (a.name() == local)
            return a.value();
    return {};
}

std::map<QString, Relation> relationsOf(const ZipPackage& package, const QString& part, LoadBudget* budget)
{
    std::map<QString, Relation> out;
    // "xl/workbook.bin" gives "xl/_rels/workbook.bin.rels"; an empty part gives "_rels/.rels".
    const QString rels = folderOf(part) + QStringLiteral("_rels/") + part.mid(part.lastIndexOf(u'/') + 1)
                       + QStringLiteral(".rels");
    // A part without relationships is ordinary, not damage.
    if (!package.has(rels))
        return out;
    XmlPart xml(package, rels);
    while (xml.nextStart()) {
        if (xml.xml().name() != u"Relationship" || xml.attr(u"TargetMode") == u"External")
            continue;
        const QString type = xml.attr(u"Type").toString();
        Relation rel{type.mid(type.lastIndexOf(u'/') + 1), resolve(part, xml.attr(u"Target").toString())};
        const QString id = xml.attr(u"Id").toString();
        // Must come before the move below, which would empty the texts being measured.
        if (budget) // the map's node and its three texts
            budget->keep(LoadBudget::Names, 64 + keptBytes(id) + keptBytes(rel.type) + keptBytes(rel.target));
        // A repeated id replaces the earlier relation, though both stay counted.
        out[id] = std::move(rel);
    }
    return out;
}

QString mainPart(const ZipPackage& package, const QString& fallback)
{
    QString main = fallback;
    // The package's own relationships: those of the root, in _rels/.rels.
    for (const auto& [id, rel] : relationsOf(package, QString()))
        if (rel.type == u"officeDocument")
            main = rel.target;
    return main;
}

// "First" means lowest id in the map's text order, not the order in the file.
QString targetOfType(const std::map<QString, Relation>& relations, QStringView type)
{
    for (const auto& [id, rel] : relations)
        if (rel.type == type)
            return rel.target;
    return {};
}

std::uint64_t sheetsBound(const ZipPackage& package, const PackageWorkbook& book)
{
    // Sheets naming one part cite through it once.
    std::set<QString> parts;
    std::uint64_t bytes = 0;
    // Lowercasing makes names that differ only in case count once; sheets whose part is absent add
    // nothing.
    for (const PackageSheet& s : book.sheets)
        if (package.has(s.part) && parts.insert(s.part.toLower()).second)
            bytes += partAllowance(package.packed(s.part));
    return bytes;
}

void noteFormulas(const FormulaTally& formulas, XlsxBook& book)
{
    book.formulas = formulas.unkept();
}

bool readPackageBook(const QByteArray& bytes, const QString& name, const QString& wantedSheet, XlsxBook& book,
                     WorkbookFailure& failure,
                     const std::function<PackageWorkbook(const ZipPackage&, LoadBudget&)>& readWorkbook,
                     const std::function<void(const ZipPackage&, const PackageWorkbook&, const PackageSheet&, XlsxBook&,
                                              const LoadBudgetPtr&)>& readSheet)
{
    try {
        const ZipPackage package(bytes);
        const auto budget = std::make_shared<LoadBudget>();
        const PackageWorkbook wb = readWorkbook(package, *budget);
        for (const PackageSheet& s : wb.sheets)
            book.sheets.append(s.name);
        // The index found in book.sheets is used on wb.sheets below, so the book must arrive with
        // an empty sheet list.
        const qsizetype index = sheetIndex(book.sheets, wantedSheet);
        book.found = index >= 0;
        // An absent sheet is not a failure: the caller gets true, the sheet list and found left
        // false.
        if (!book.found)
            return true;
        const PackageSheet& sheet = wb.sheets[std::size_t(index)];
        if (!package.has(sheet.part))
            throw PackageDamage{QStringLiteral("the part of its sheet \"%1\" (%2) is missing").arg(sheet.name, sheet.part)};
        readSheet(package, wb, sheet, book, budget);
        return true;
    } catch (const PackageDamage& d) {
        failure = damagedWorkbook(name, d.what);
    } catch (const SheetTooLarge& d) {
        failure = tooLargeWorkbook(name, d.what);
    } catch (const std::bad_alloc&) {
        failure = {kErrWorkbookUnreadable, QStringLiteral("The workbook %1 is too large to read").arg(name)};
    }
    // Drops the names and cells gathered before the throw, so a failed load leaves no partial
    // book.
    book = {};
    return false;
}

} // namespace hvn::sources
