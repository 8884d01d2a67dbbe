#pragma once
// The custom-field definitions of the company file, per owner list.
#include "objlib/records/ErrorList.h"
#include <QString>
#include <vector>

namespace hvn::objlib {

class ManagerHost;

// Owner codes as the callers pass them.
enum CustomFieldOwner : int { OwnerCustomer = 14, OwnerVendor = 20, OwnerEmployee = 26, OwnerItem = 45 };

struct CustomFieldDef {
    QString Name;
    int AssignToList = 0;
};

class CustomFieldDefManager {
public:
    explicit CustomFieldDefManager(ManagerHost& app) : m_app(app) {}
    void Clear();
    bool QueryByOwner(int owner, const QString& unused1 = {}, const QString& unused2 = {});
    bool QueryAll(qint64 unused1 = 0, const QString& unused2 = {});
    [[nodiscard]] int Count() const { return int(m_result.size()); }
    // 1 to Count.
    [[nodiscard]] const CustomFieldDef* Item(int index) const;
    // Defines a field for an owner list; a name already defined for it is refused.
    [[nodiscard]] bool Add(int owner, const QString& name);
    ErrorList& Errors() { return m_errors; }

private:
    bool load(int owner);

    ManagerHost& m_app;
    std::vector<CustomFieldDef> m_result;
    ErrorList m_errors;
};

} // namespace hvn::objlib
