#pragma once

// The stand-in host's in-memory documents. The plug-in sees these only as opaque handles; tests
// build and inspect them directly.

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

struct _t_ZR_Document;

struct _t_ZPD_Dictionary
{
    QMap<QString, QString> entries;
};

struct _t_ZPD_Annot
{
    _t_ZPD_Dictionary dictionary;
};

struct _t_ZPD_Page
{
    int index = 0;
    QString text;          // what the first page-text service gives
    QString secondText;    // what the second page-text service gives
    QString textPageText;  // what a parsed text page gives
    std::vector<std::unique_ptr<_t_ZPD_Annot>> annotations;
    _t_ZPD_Dictionary dictionary;
    bool parsed = false;

    // Adds an annotation; a null text adds one without "Contents".
    void addAnnotation(const QString &contents)
    {
        auto annotation = std::make_unique<_t_ZPD_Annot>();
        if (!contents.isNull())
            annotation->dictionary.entries.insert(QStringLiteral("Contents"), contents);
        annotations.push_back(std::move(annotation));
    }
};

struct _t_ZPD_Document
{
    std::vector<std::unique_ptr<_t_ZPD_Page>> pages;
};

struct _t_ZR_PageView
{
    _t_ZPD_Page *page = nullptr;
};

struct _t_ZR_DocView
{
    _t_ZR_Document *document = nullptr;
    std::vector<std::unique_ptr<_t_ZR_PageView>> pageViews;
    int currentPage = 0;  // -1: no current page view
};

struct _t_ZR_Document
{
    int kind = 0;
    unsigned permissions = 0x210;
    _t_ZPD_Document pdf;
    _t_ZR_DocView view;

    _t_ZPD_Page &page(int index) { return *pdf.pages.at(static_cast<size_t>(index)); }
};
