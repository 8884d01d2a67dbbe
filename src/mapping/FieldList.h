#pragma once
// A field list: the ordered fields an import of one type can fill. Fields are kept one by one,
// never as joined text, so a company-defined name holding ",", "*", "^" or "|" stays one field
// with its name intact; and no field name occurs twice in a list.
#include <QString>
#include <QStringList>
#include <vector>

namespace hvn::mapping {

// Caption grammar of texts from elsewhere (map files, grids): a caption is a field name,
// followed by " *" when the field is required; "^" is a display marker.
[[nodiscard]] bool isRequiredCaption(const QString& caption);
// Every "*" removed, blanks at both ends trimmed: the join key.
[[nodiscard]] QString fieldNameOf(const QString& caption);
// What the mapping grid shows: every "*" and "^" removed, trimmed.
[[nodiscard]] QString mappingText(const QString& caption);
// The mapped-data grid's header and key: the part before the first "^", as a field name.
[[nodiscard]] QString headerKeyOf(const QString& caption);
// Under NOREQ every "*" is taken out as the grids are built.
[[nodiscard]] QString applyNoReq(const QString& caption, bool noReq);

struct Field {
    QString name;
    bool required = false;

    // Parses a caption literal of the built-in tables ("Customer *").
    [[nodiscard]] static Field fromCaption(const QString& caption);
    [[nodiscard]] QString caption() const;
    // Required as the grids count it: never under NOREQ.
    [[nodiscard]] bool isRequired(bool noReq) const { return required && !noReq; }
    bool operator==(const Field&) const = default;
};

class FieldList {
public:
    FieldList() = default;

    // Adds the field at the end unless a field of that name is there; true when added.
    bool append(const Field& f);
    bool append(const QString& caption) { return append(Field::fromCaption(caption)); }
    // Removes every field whose caption is exactly this text.
    void remove(const QString& caption);
    // Replaces the text in every field name (the "Price" to "Amount" rename).
    void renameAll(const QString& from, const QString& to);
    void clear() { m_fields.clear(); }

    [[nodiscard]] bool contains(const QString& name) const { return indexOf(name) >= 0; }
    [[nodiscard]] int indexOf(const QString& name) const;
    [[nodiscard]] int size() const { return int(m_fields.size()); }
    [[nodiscard]] bool isEmpty() const { return m_fields.empty(); }
    [[nodiscard]] const Field& at(int i) const { return m_fields[std::size_t(i)]; }
    [[nodiscard]] const Field& last() const { return m_fields.back(); }
    [[nodiscard]] const std::vector<Field>& fields() const { return m_fields; }
    [[nodiscard]] auto begin() const { return m_fields.begin(); }
    [[nodiscard]] auto end() const { return m_fields.end(); }

    // Captions in order (name plus " *" for required fields). Readers that need the key of a
    // field use fields() and its name: a custom-field name may itself hold "*" or "^".
    [[nodiscard]] QStringList captions() const;
    [[nodiscard]] QStringList names() const;

    bool operator==(const FieldList&) const = default;

private:
    std::vector<Field> m_fields;
};

} // namespace hvn::mapping
