#pragma once
// One table from import type to writer: how many passes it runs and the function that runs a
// pass. The writers of the transaction and list subsystems register themselves by name; a
// type whose writer is not registered says so and imports nothing.
#include <QString>
#include <functional>
#include <vector>

namespace hvn::core {
class Prompter;
}

namespace hvn::shell {

enum class Passes {
    Two, // a validate pass first when chkValidate is ticked, then the import pass
    One, // the import pass only
};

// Which "Receive Payment" writer a row stands for.
enum class PaymentVariant { Any, RecPay2, RecPay3, Plain };

// A pass: true for the validate pass. Returns true when its row loop ended (also on Stop or
// after reported row errors), false when it left before its loop.
using Writer = std::function<bool(bool validate)>;

struct DispatchEntry {
    QString typeText;
    QString writerName; // "WriteInvoice"
    Passes passes = Passes::Two;
    PaymentVariant variant = PaymentVariant::Any;
    Writer writer; // empty: not built yet
};

class ImportDispatch {
public:
    ImportDispatch();

    // Plugs a writer in by its name; false when no entry has that name.
    bool setWriter(const QString& writerName, Writer writer);
    // The entry for a type text (compared exactly); nullptr when none matches.
    [[nodiscard]] const DispatchEntry* find(const QString& typeText, bool recPay2, bool recPay3) const;
    [[nodiscard]] const std::vector<DispatchEntry>& entries() const { return m_entries; }

private:
    std::vector<DispatchEntry> m_entries;
};

// What a type without a writer says.
[[nodiscard]] QString notAvailableText(const QString& typeText);

} // namespace hvn::shell
