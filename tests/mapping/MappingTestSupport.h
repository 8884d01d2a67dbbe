/*
 * Gives the mapping tests helpers that read and write files and fake an import file's columns, and
 * a fixture that owns what a MappingGrid is built from. SetUp fills in the program, a test may
 * then add switches, and build() makes the grid on first use. Calls to model() return that same
 * grid until freshModel() replaces it, while the store, the folder and the recorded lookups carry
 * over.
 */
#pragma once
// A program with its data folder in a throw-away directory, a scripted prompter and an
// in-memory store of remembered map files, shared by the mapping tests.
#include "core/Grid.h"
#include "core/Prompter.h"
#include "mapping/MapFile.h"
#include "mapping/MappingGrid.h"
#include "app/Program.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace hvn::mapping::testing {

inline core::Grid fileGrid(const QStringList& names)
{
    // Names run along the second index after the "Record #" heading, so two names need a size of
    // three there.
    core::Grid fg1(2, names.size() + 1);
    fg1.setText(0, 0, QStringLiteral("Record #"));
    for (int i = 0; i < names.size(); ++i)
        fg1.setText(0, i + 1, names.at(i));
    return fg1;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed assertion returns from this helper only; the calling test runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class MappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        program.dataFolder = dir.path();
        program.appDataFolder = dir.path();
        program.commonAppDataFolder = dir.path();
        program.edition.applicationTitle = QStringLiteral("Importer Title");
        program.prompter = &prompter;
    }

    void useSwitches(const QStringList& args) { program.switches = app::Switches::parse(args); }

    MappingGrid& model()
    {
        if (!m_model) {
            m_model = std::make_unique<MappingGrid>(program, store, [this](const QString& type, const QString& key) {
                // Each lookup is recorded as type|key, and only "Amount" gets an answer, "N".
                lookups.append(type + QLatin1Char('|') + key);
                return key == QStringLiteral("Amount") ? QStringLiteral("N") : QString();
            });
        }
        return *m_model;
    }
    // A second wizard run: a new model over the same store and folder.
    MappingGrid& freshModel()
    {
        m_model.reset();
        return model();
    }

    void build(const QStringList& fields, const QStringList& columns, bool noReq = false,
               const QString& type = QStringLiteral("Invoice"))
    {
        model().buildMappingGrid(type, fields, noReq, fileGrid(columns));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    app::Program program;
    core::ScriptedPrompter prompter;
    MemoryMapPathStore store;
    QStringList lookups;

private:
    // Declared last so that it is destroyed first, while the store and the lookups its callback
    // writes to still exist.
    std::unique_ptr<MappingGrid> m_model;
};

} // namespace hvn::mapping::testing
