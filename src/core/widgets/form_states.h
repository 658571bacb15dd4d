#pragma once

#include <QWidget>

class QLabel;

namespace lidora {

class CentredTopBar;

// What a record form shows instead of its fields when the record could not be read: a top bar with the
// form's title and a "Geri" button, then a cloud icon, `title` ("… bilgileri yüklenemedi"), the error
// text (plain, selectable) and "Tekrar Dene".
class FormLoadErrorView : public QWidget
{
    Q_OBJECT
public:
    FormLoadErrorView(const QString &formTitle, const QString &title, QWidget *parent = nullptr);
    void setMessage(const QString &message);
    QString message() const;

Q_SIGNALS:
    void backRequested();
    void retryRequested();

private:
    QLabel *m_message;
};

// What a record form shows when its record no longer exists: the same top bar with an "Ana Menü"
// action, and "Kayıt bulunamadı.".
class FormNotFoundView : public QWidget
{
    Q_OBJECT
public:
    explicit FormNotFoundView(const QString &formTitle, QWidget *parent = nullptr);

Q_SIGNALS:
    void backRequested();
    void homeRequested();
};

} // namespace lidora
