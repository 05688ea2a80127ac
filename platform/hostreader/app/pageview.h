#pragma once

#include <QWidget>

struct _t_ZR_Document;

// Shows the current page of a document as a sheet of paper, with a note for each comment; the
// page being read aloud gets a coloured edge.
class PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(QWidget *parent = nullptr);

    void setDocument(_t_ZR_Document *document);
    // -1 when no page is being read.
    void setPageBeingRead(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override;

private:
    QRectF sheetRect() const;
    void paintSheet(QPainter &painter, const QRectF &sheet) const;

    _t_ZR_Document *m_document = nullptr;
    int m_pageBeingRead = -1;
};
