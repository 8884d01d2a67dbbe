/*
 * Lists and adds the custom-field definitions kept in the company file's custom_field_def table.
 * Both queries go through load, which replaces the result held in the manager, and Item reads from
 * that result. Add writes straight to the table and leaves the held result alone, so a new
 * definition shows only after another query.
 */
#include "objlib/CustomFieldDefs.h"
#include "objlib/ManagerHost.h"
#include "objlib/CompanyFile.h"

namespace hvn::objlib {

void CustomFieldDefManager::Clear()
{
    m_result.clear();
    m_errors.Clear();
}

bool CustomFieldDefManager::load(int owner)
{
    m_result.clear();
    m_errors.Clear();
    CompanyFile* cf = m_app.companyFile();
    if (!cf) {
        m_errors.add(err::NoSession, QStringLiteral("No company file is open"));
        return false;
    }
    // Owner 0 switches the owner test off, which is how QueryAll reaches the rows of all owners;
    // with 14 bound, only rows of owner 14 match.
    StmtUse s = cf->db().prepare("SELECT owner, name FROM custom_field_def "
                                 "WHERE ?1 = 0 OR owner = ?1 ORDER BY id");
    if (!s)
        return false;
    s->bind(1, qint64(owner));
    while (s->step())
        m_result.push_back({s->text(1), int(s->integer(0))});
    return true;
}

bool CustomFieldDefManager::QueryByOwner(int owner, const QString&, const QString&)
{
    return load(owner);
}

bool CustomFieldDefManager::QueryAll(qint64, const QString&)
{
    return load(0);
}

const CustomFieldDef* CustomFieldDefManager::Item(int index) const
{
    // Index 1 reads element 0; 0 and Count() + 1 give null. The pointer holds only until the next
    // query or Clear empties the vector.
    if (index < 1 || index > Count())
        return nullptr;
    return &m_result[std::size_t(index - 1)];
}

bool CustomFieldDefManager::Add(int owner, const QString& name)
{
    m_errors.Clear();
    CompanyFile* cf = m_app.companyFile();
    if (!cf) {
        m_errors.add(err::NoSession, QStringLiteral("No company file is open"));
        return false;
    }
    if (name.isEmpty()) {
        m_errors.add(err::NameMissing, QStringLiteral("A custom field needs a name"));
        return false;
    }
    Transaction tx(cf->db());
    // If the transaction did not begin, the empty StmtUse makes ok false, so that failure takes
    // the same branch as a refused insert.
    StmtUse s = tx.ok() ? cf->db().prepare("INSERT INTO custom_field_def (owner, name) VALUES (?1, ?2)") : StmtUse();
    const bool ok = s && s->bind(1, qint64(owner)).bind(2, name).run();
    if (!ok || !tx.commit()) {
        // A second definition of the name breaks the table's unique key; anything else is the file.
        const QString why = cf->db().lastError();
        if (why.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive))
            m_errors.add(err::NameExists, QStringLiteral("Name specified already exists on file"));
        else
            m_errors.add(err::Storage, QStringLiteral("The company file refused the custom field: %1").arg(why));
        return false;
    }
    return true;
}

} // namespace hvn::objlib
