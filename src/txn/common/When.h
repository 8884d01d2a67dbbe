#pragma once
// When a header step, or a header column it reads, applies to the company open for the pass.
namespace hvn::txn {

enum class When {
    Always,
    Sdk6,
    TaxIncluded,       // not a US company, SDK 6 or later
    MultiCurrency,     // either multicurrency flag
    MultiCurrencyOnly, // the US multicurrency flag alone
    NonUS,             // the session's version text names a CA, UK or AU edition
};

class WriterPass;

[[nodiscard]] bool applies(When w, const WriterPass& pass);

} // namespace hvn::txn
