#pragma once
// The header columns of the sales transactions (invoices, estimates, sales orders, sales
// receipts). A writer's header is a table of steps over the first row of its group, in the
// order the list records are made: plain columns are rows of the table, and the few steps that
// do more (customer, reference number, addresses, customer message) are shared functions.
#include "txn/common/HeaderWork.h"
#include "txn/common/When.h"

#include <span>

namespace hvn::txn {

enum class Conv {
    Text,
    Date,
    Money,
    Double,
    YesOrUnset,        // a yes-word sets True, anything else leaves the member unset
    YesOrUnsetNumbers, // the same, "1" and "-1" counting as yes
    YesOrNo,           // always set: a yes-word True, anything else (blank too) False
    First25,           // the first 25 characters
    AlwaysTrue,        // no column: the member is set True on every transaction
};

using Maker = void (*)(lists::ListContext&, const QString&);
using Special = LineResult (*)(HeaderWork&);

struct HeaderStep {
    int step;
    // Plain columns; for a step of its own, the name column it reads (the party, an account),
    // which a later row of the transaction is then checked on too.
    core::Literal16 caption;
    core::Literal16 member;
    Conv conv;
    When when;
    Maker make;      // the list record made first
    Special special; // a step of its own instead of the plain column
};

// Runs the steps in order over the first row of a transaction; the first failure ends it.
[[nodiscard]] LineResult runHeaderSteps(WriterPass& pass, TxnDraft& draft, int row, std::span<const HeaderStep> steps);

// The header step of a writer: its table run over the first row.
[[nodiscard]] RowStep headerTable(std::span<const HeaderStep> steps);

// The header step of a writer from its table, which names its header columns too.
void setHeader(WriterSpec& s, std::span<const HeaderStep> steps);

// The row's "Currency" cell when the rule says the company keeps currencies, else "": what a
// new customer or vendor takes (one on file keeps its own) and what the account is checked on.
[[nodiscard]] QString rowCurrencyCell(const HeaderWork& h, When w = When::MultiCurrency);

// "Type mismatch" of a cell that does not convert, at a step of the writer.
[[nodiscard]] LineResult cellMismatch(const WriterPass& pass, int step, const QString& caption, const QString& text);

// The customer (found or made with the row's details, renamed "_1", "_2"... on a clash with
// another name list) and its sales-tax item. The card columns reach the customer record only
// when "Enable Credit Card Fields" is ticked.
[[nodiscard]] LineResult customerStep(HeaderWork& h);
// The same for the estimate, which hands the customer writer no payment or card data.
[[nodiscard]] LineResult customerWithoutCardsStep(HeaderWork& h);
// The reference number, with the e-commerce prefix; never sent when the package numbers the
// transactions. The session numbers an unset reference exactly when that option is ticked.
[[nodiscard]] LineResult refNumberStep(HeaderWork& h);
[[nodiscard]] LineResult billToStep(HeaderWork& h);
[[nodiscard]] LineResult shipToStep(HeaderWork& h);
// The message list entry is made without ":", and the transaction names it so.
[[nodiscard]] LineResult customerMessageStep(HeaderWork& h);
// The A/R account of CA, UK and AU editions and of multicurrency companies: "AR Account" as it
// is with the non-US switch, else the first A/R account in the customer's currency.
[[nodiscard]] LineResult arAccountByEditionStep(HeaderWork& h);
// "AR Account" in US editions, made first as an A/R account.
[[nodiscard]] LineResult arAccountColumnStep(HeaderWork& h);

// The party of a writer of one transaction per customer row: the "Customer" cell found or made
// (renamed "_1", "_2"... while another name list holds it) and the name written back into the
// row, before the duplicate tests, which then compare the name the transaction stores. A name
// that still clashes after the last retry fails at `step`.
[[nodiscard]] LineResult customerPartyOfRow(WriterPass& pass, int row, QString& party, int step);
// The party named as the transaction's customer (none for a blank cell).
[[nodiscard]] LineResult partyAsCustomerStep(HeaderWork& h);

void makeTerms(lists::ListContext& cx, const QString& name);
void makeRep(lists::ListContext& cx, const QString& name);
void makeShipMethod(lists::ListContext& cx, const QString& name);
void makeClass(lists::ListContext& cx, const QString& name);
void makePaymentMethod(lists::ListContext& cx, const QString& name);
void makeBankAccount(lists::ListContext& cx, const QString& name);

} // namespace hvn::txn
