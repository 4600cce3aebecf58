// WINDLLVERSION: the version a loaded module reports. On this platform the only module
// that reports one is the program itself (its name, with or without path and extension,
// compared without case); any other name leaves the numbers as they were.
#pragma once

#include <QString>

class WINDLLVERSION
{
public:
    explicit WINDLLVERSION(const QString &dllName = {});

    QString DLL() const { return m_name; }
    // Queries the version; returns the name unchanged.
    QString DLL(const QString &name);
    bool ISWINNT() const { return PLATFORMID == 2; }

    unsigned MAJORVERSION = 0;
    unsigned MINORVERSION = 0;
    unsigned BUILD = 0;
    unsigned PLATFORMID = 0;

    // The program's module name and version ("0.1.0"); tests pin them.
    static void setProgram(const QString &moduleName, const QString &version);

private:
    QString m_name;
};
