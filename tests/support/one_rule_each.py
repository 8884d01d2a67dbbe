#!/usr/bin/env python3
"""Reads src/ for the rules that live in one place each: a name is compared by the fold of
core/NameFold (in SQL by hvn_fold, the same fold), and an edition rule is worked out from the
country by app/CompanyFacts.h. A case-folding call or a country compared anywhere else is
reported with its file and line, unless the file is one of those below, which fold words rather
than names."""
import pathlib
import re
import sys

FOLDING = re.compile(r'Qt::CaseInsensitive|CaseInsensitiveOption|\.toLower\(|\.toUpper\(|toCaseFolded\(|'
                     r'"[^"]*\b(?:upper|lower|UPPER|LOWER)\(|NOCASE')
COUNTRY = re.compile(r'Country\)*\s*[!=]=|[!=]=\s*[\w.>()-]*Country\b|Country\s*\.\s*compare\(|'
                     r'\b(?:c|country)\s*[!=]=\s*u?"(?:US|UK|CA|AU)"')

THE_FOLD = {'core/NameFold.cpp'}
THE_EDITION_RULES = {'app/CompanyFacts.h'}

# Where a country is compared that is no edition rule: each with why.
COUNTRY_TABLES = {
    'objlib/Seeds.cpp': 'the rows of the seed table written for the edition',
}

# Where text is folded that is no name of the company file's: each with why.
WORDS = {
    'sources/': "a source's own sheet, table, column and file-kind names, kept as its reader keeps them",
    'ui/': 'captions and the order of names offered in a box',
    'app/': 'switch names, program file names, folder titles',
    'settings/': "saved settings' words, escapes and file kinds",
    'core/Text.cpp': 'yes/no and switch words, masked passwords, the upper-cased comparison of words',
    'core/Dates.cpp': 'month names in a date',
    'core/LocaleForms.cpp': 'territory codes',
    'aliases/': 'keywords found inside payee texts',
    'batch/AutoRun.cpp': 'the transaction type a switch names',
    'listimport/': 'status, gender and yes/no words in a cell',
    'lists/SimpleLists.cpp': 'a pattern of words',
    'mapped/Validate.cpp': 'yes/no words in a cell',
    'mapping/MappingGrid.cpp': 'column captions of a map',
    'objlib/Listing.cpp': 'kind and manager names a caller spells',
    'objlib/CustomFieldDefs.cpp': "the engine's UNIQUE error",
    'objlib/NewCompany.cpp': 'the country code of a new company',
    'objlib/CurrencyRules.cpp': 'a kind in a message',
    'objlib/CurrencySetup.cpp': 'an account type in a message',
    'objlib/TxnEffects.cpp': 'a kind in a message',
    'objlib/Vetting.cpp': 'a kind in a message',
    'txn/common/PartyCurrency.cpp': 'a kind in a message',
    'session/CompanyFacts.cpp': 'the edition words of the version text',
    'shell/': 'switch words, DSN and account-kind words',
    'txn/banking/JournalEntryWriter.cpp': 'the name-type letter of a cell',
    'txn/banking/PaymentTargets.cpp': 'yes/no words of the Auto Apply cell',
    'txn/common/LogGrid.cpp': "the log's status word",
    'txn/invoices/InvoiceCreditMemoWriter.cpp': 'the transaction-type letter of a cell',
}


def allowed(rel, table):
    return any(rel == k or (k.endswith('/') and rel.startswith(k)) for k in table)


def main():
    src = pathlib.Path(sys.argv[1])
    bad = []
    for path in sorted(list(src.rglob('*.cpp')) + list(src.rglob('*.h'))):
        rel = path.relative_to(src).as_posix()
        for n, line in enumerate(path.read_text(encoding='utf-8').splitlines(), 1):
            code = line.split('//', 1)[0] if not line.lstrip().startswith('"') else line
            if FOLDING.search(code) and rel not in THE_FOLD and not allowed(rel, WORDS):
                bad.append(f'{rel}:{n}: folds letter case outside core/NameFold: {line.strip()}')
            if COUNTRY.search(code) and rel not in THE_EDITION_RULES and not allowed(rel, COUNTRY_TABLES):
                bad.append(f'{rel}:{n}: compares the country outside app/CompanyFacts.h: {line.strip()}')
    for b in bad:
        print(b)
    # A tree planted with one fault of each kind must be refused for both.
    if len(sys.argv) > 2 and sys.argv[2] == '--planted':
        kinds = {'folds letter case' in b for b in bad}
        return 0 if kinds == {True, False} else 1
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
