#pragma once

#include "foundation/path_macros.h"
#include "foundation/prompt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

// A program installed in a temporary folder ("<tmp>/Korvina/korvina3") with its system data
// folder, its own registry store and a scripted prompt that records warnings.
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = QDir(m_dir.path()).canonicalPath();
        m_program = m_root + QStringLiteral("/Korvina");
        QDir().mkpath(m_program + QStringLiteral("/SysData"));
        SetProgramFilePath(m_program + QStringLiteral("/korvina3"));
        m_savedRegistry = qgetenv("KORVINA_REGISTRY_FILE");
        qputenv("KORVINA_REGISTRY_FILE", (m_root + QStringLiteral("/registry.ini")).toLocal8Bit());
        SetCurrentPrompt(&m_prompt);
    }

    void TearDown() override
    {
        SetCurrentPrompt(nullptr);
        SetProgramFilePath(QString());
        qputenv("KORVINA_REGISTRY_FILE", m_savedRegistry);
    }

    QString ProgramPath(const QString &relative) const { return m_program + QLatin1Char('/') + relative; }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_program;
    QByteArray m_savedRegistry;
    TKX_ScriptedPrompt m_prompt;
};
