// The three keyword search windows: one, two or three search words. Each is its generated
// form with the common handlers of KeywordSearchWindowOf, and its caption, icon and list
// title. The menu opens them by class name.
#pragma once

#include "forms/dreisuchbrowser.h"
#include "forms/einsuchbrowser.h"
#include "forms/zweisuchbrowser.h"
#include "members/keywordsearchwindow.h"

namespace members {
// The variants as the windows use them.
const KeywordSearchVariant &einSuchwort();
const KeywordSearchVariant &zweiSuchworte();
const KeywordSearchVariant &dreiSuchworte();
} // namespace members

class EINSUCHBROWSER : public members::KeywordSearchWindowOf<form::EINSUCHBROWSER>
{
public:
    explicit EINSUCHBROWSER(WINDOW *owner, DBSERVER *server = nullptr)
        : KeywordSearchWindowOf(owner, members::einSuchwort(), server)
    {
    }
    QString className() const override { return QStringLiteral("EINSUCHBROWSER"); }
};

class ZWEISUCHBROWSER : public members::KeywordSearchWindowOf<form::ZWEISUCHBROWSER>
{
public:
    explicit ZWEISUCHBROWSER(WINDOW *owner, DBSERVER *server = nullptr)
        : KeywordSearchWindowOf(owner, members::zweiSuchworte(), server)
    {
    }
    QString className() const override { return QStringLiteral("ZWEISUCHBROWSER"); }
};

class DREISUCHBROWSER : public members::KeywordSearchWindowOf<form::DREISUCHBROWSER>
{
public:
    explicit DREISUCHBROWSER(WINDOW *owner, DBSERVER *server = nullptr)
        : KeywordSearchWindowOf(owner, members::dreiSuchworte(), server)
    {
    }
    QString className() const override { return QStringLiteral("DREISUCHBROWSER"); }
};
