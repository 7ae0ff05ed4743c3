// The two language pictures of the window headers (img_de, img_en): the visible one stands for the
// current language; clicking it chooses the other language.
#pragma once

#include <QLabel>

class LanguageFlagBar : public QWidget {
  Q_OBJECT
 public:
  LanguageFlagBar(const QString& languageCode, QWidget* parent);

  [[nodiscard]] bool GermanShown() const;
  void SetLanguage(const QString& languageCode);

 signals:
  // The code the user switched to: "EN" after a click on img_de, "DE" after one on img_en.
  void languageChosen(const QString& code);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* german_;
  QLabel* english_;
};
