// The three keyword search windows: one, two or three search words. Each is its form (the
// template, caption and icon of its variant) and its handler class; the handlers are the
// common ones of KeywordSearchWindow. The menu opens them by class name.
#pragma once

#include "members/keywordsearchwindow.h"

namespace members {
// The variants as the windows use them.
const KeywordSearchVariant &einSuchwort();
const KeywordSearchVariant &zweiSuchworte();
const KeywordSearchVariant &dreiSuchworte();
} // namespace members

namespace form {
class EINSUCHBROWSER : public members::KeywordSearchWindow
{
public:
    explicit EINSUCHBROWSER(WINDOW *owner, DBSERVER *server = nullptr)
        : KeywordSearchWindow(owner, members::einSuchwort(), server)
    {
    }
};

class ZWEISUCHBROWSER : public members::KeywordSearchWindow
{
public:
    explicit ZWEISUCHBROWSER(WINDOW *owner, DBSERVER *server = nullptr)
        : KeywordSearchWindow(owner, members::zweiSuchworte(), server)
    {
    }
};

class DREISUCHBROWSER : public members::KeywordSearchWindow
{
public:
    explicit DREISUCHBROWSER(WINDOW *owner, DBSERVER *server = nullptr)
        : KeywordSearchWindow(owner, members::dreiSuchworte(), server)
    {
    }
};
} // namespace form

class EINSUCHBROWSER : public form::EINSUCHBROWSER
{
public:
    using form::EINSUCHBROWSER::EINSUCHBROWSER;
    QString className() const override { return QStringLiteral("EINSUCHBROWSER"); }
};

class ZWEISUCHBROWSER : public form::ZWEISUCHBROWSER
{
public:
    using form::ZWEISUCHBROWSER::ZWEISUCHBROWSER;
    QString className() const override { return QStringLiteral("ZWEISUCHBROWSER"); }
};

class DREISUCHBROWSER : public form::DREISUCHBROWSER
{
public:
    using form::DREISUCHBROWSER::DREISUCHBROWSER;
    QString className() const override { return QStringLiteral("DREISUCHBROWSER"); }
};
