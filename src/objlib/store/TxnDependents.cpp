#include "objlib/store/TxnDependents.h"
#include "objlib/records/Kinds.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnStore.h"

namespace hvn::objlib::TxnStore {

std::vector<std::pair<const TxnKindDef*, TxnRow>> dependents(Db& db, const QString& kind, qint64 id)
{
    std::vector<std::pair<const TxnKindDef*, TxnRow>> out;
    // Only the kinds that may name this one are read, and of them only lines holding the quoted
    // TxnID; each candidate is then loaded to be sure the name sits in a member that links.
    const QString quoted = QStringLiteral("%\"%1\"%").arg(txnId(id));
    for (const TxnKindDef& def : txnKinds()) {
        if (!def.targetKinds.contains(kind))
            continue;
        StmtUse s = db.prepare("SELECT DISTINCT t.id, t.data FROM txn_line l JOIN txn t ON t.id = l.txn "
                               "WHERE t.kind = ?1 AND l.data LIKE ?2 AND t.id <> ?3 ORDER BY t.id");
        if (!s)
            return out;
        s->bind(1, def.kind).bind(2, quoted).bind(3, id);
        std::vector<TxnRow> found;
        while (s->step())
            found.push_back({s->integer(0), s->utf8(1)});
        s.end();
        for (TxnRow& row : found) {
            const RecordPtr rec = load(db, def, row);
            bool names = false;
            for (const auto& [name, list] : rec->lineLists())
                for (int i = 1; i <= list.Count() && !names; ++i)
                    names = list.Item(i)->text(u"LinkTxnID") == txnId(id)
                         || (name == u"AppliedTo" && list.Item(i)->text(u"TxnID") == txnId(id));
            if (names)
                out.emplace_back(&def, std::move(row));
        }
    }
    return out;
}

} // namespace hvn::objlib::TxnStore
