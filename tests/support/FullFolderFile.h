#pragma once
// The transaction log's temporary file as a full folder leaves it, put in the system's place.
#include "core/TxnLog.h"

#include <QBuffer>

#include <algorithm>
#include <memory>

namespace hvn::spilltest {

// Takes `room` bytes, then refuses the rest of a write (taking part of it); or takes everything
// and cannot give it back.
class FullFolderFile : public QBuffer {
public:
    FullFolderFile(qint64 room, bool readable) : m_room(room), m_readable(readable) { open(QIODevice::ReadWrite); }

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        if (pos() + len <= m_room)
            return QBuffer::writeData(data, len);
        const qint64 took = std::max<qint64>(m_room - pos(), 0);
        return took > 0 ? QBuffer::writeData(data, took) : -1;
    }
    qint64 readData(char* data, qint64 len) override { return m_readable ? QBuffer::readData(data, len) : -1; }

private:
    qint64 m_room;
    bool m_readable;
};

// While it lives, the log keeps heldBytes in memory and writes blocks of blockBytes to such a file.
struct SpillFileOfTheTest {
    SpillFileOfTheTest(qint64 room, bool readable, qint64 heldBytes, qsizetype blockBytes)
        : before(core::TxnLog::setSpillSeam(
            {[room, readable] { return std::make_unique<FullFolderFile>(room, readable); }, heldBytes, blockBytes}))
    {
    }
    ~SpillFileOfTheTest() { (void)core::TxnLog::setSpillSeam(before); }
    SpillFileOfTheTest(const SpillFileOfTheTest&) = delete;
    SpillFileOfTheTest& operator=(const SpillFileOfTheTest&) = delete;
    core::TxnLog::SpillSeam before;
};

} // namespace hvn::spilltest
