// The texts the label dialogs share: document names of the label stocks, the title they
// hand over, and their sort choice.
#pragma once

#include <QString>
#include <QStringList>

namespace lists {

inline const QString kZweckformDocument = QStringLiteral("Etiketten Zweckform 3490");
inline const QString kHermaDocument = QStringLiteral("Etiketten Herma SuperPrint No. 4615");
inline const QString kAllCustomersLabels = QStringLiteral("Etiketten aller Kunden");

inline QStringList labelSortTexts()
{
    return {QStringLiteral("Name"), QStringLiteral("Straße"), QStringLiteral("Ort")};
}

} // namespace lists
