#pragma once
// What the customer-payment writers share: finding the open transaction a row pays, deciding
// whether a row leaves the application to the company file, and applying a row's amount.
#include "core/Numbers.h"
#include "txn/common/WriterFrame.h"

#include <optional>

namespace hvn::txn {

// The open transaction a payment row is applied to.
struct PaymentTarget {
    QString kind; // "Invoice", "StatementCharge", "Check", "JournalEntry"
    QString txnId;
    QString refNumber;
    QString customer; // the customer the transaction is for, as stored (a job's full name)
    core::Money balance;
    QString arAccount;
    // Invoices (and the default writer's statement charges): at most the open balance is
    // applied, with the row's discount. Otherwise the whole amount, no discount.
    bool capAndDiscount = true;
    // The payment takes the A/R account of what it pays.
    bool takesARAccount = true;
};

// How an invoice's customer must match the row's.
enum class CustomerMatch {
    FullName,   // upper-cased, the whole name: a job's invoice only for the job's full name
    ParentPart, // upper-cased, each name cut before its first ":"
    None,       // any customer: the reference alone
};

// The part of a customer name before its first ":" (the whole name when it has none), trimmed.
[[nodiscard]] QString parentPart(const QString& name);

// True when the two names are one customer under the rule.
[[nodiscard]] bool customerMatches(const QString& invoiceCustomer, const QString& rowCustomer, CustomerMatch match);

// The first open invoice of the reference whose customer matches; none found leaves `found`
// empty. A failed query is a failure at `step`.
[[nodiscard]] LineResult findOpenInvoice(WriterPass& pass, int step, const QString& reference, const QString& customer,
                                         CustomerMatch match, std::optional<PaymentTarget>& found);

// The first open statement charge of the customer (the cell as it is) whose reference matches
// ignoring case.
[[nodiscard]] LineResult findOpenCharge(WriterPass& pass, int step, const QString& reference, const QString& customerCell,
                                        std::optional<PaymentTarget>& found);

// A row with a blank reference: applied by the company file unless the auto-apply option is
// on and the row's "Auto Apply" cell (not trimmed) is other than empty or a yes-word.
[[nodiscard]] bool rowAutoApplies(WriterPass& pass, int row);

// A row's "Amount" cell, read once for the payment's total and its application.
struct RowAmount {
    QString text;
    std::optional<core::Money> value; // none when the cell is blank or no amount
};
[[nodiscard]] RowAmount rowAmount(const WriterPass& pass, int row);

// Applies the row to the payment. An auto-applied row sets IsAutoApply and adds nothing;
// otherwise IsAutoApply is cleared and, with a target, one application is added from the row's
// amount, "Discount Amount" and "Discount Account". A blank or non-numeric amount, or a
// non-numeric discount that is read, fails at `step`.
[[nodiscard]] LineResult applyPaymentRow(WriterPass& pass, objlib::Record& payment, const PaymentTarget* target,
                                         bool autoApply, const RowAmount& amount, int row, int step);

inline const QString kNoMatchingInvoice = QStringLiteral("Could not find matching invoice to apply payment");

// A reference that found nothing to pay. With the transaction log off the box (boxText,
// critical) ends the import: the pass halts. With it on the row is refused quietly with
// kNoMatchingInvoice, in batch runs too, so every unmatched payment is logged and counted.
[[nodiscard]] LineResult missingInvoice(WriterPass& pass, int row, int step, const QString& boxText);

// The row's amount added to the payment's total (a blank amount adds nothing).
[[nodiscard]] LineResult addToPaymentTotal(WriterPass& pass, objlib::Record& payment, const RowAmount& amount, int step);

} // namespace hvn::txn
