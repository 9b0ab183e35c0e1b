// The operator's language: the program's own translation and Qt's for the standard buttons, for
// as long as the object lives. The texts in the code are the English ones, so English, and a
// locale that names no language, need no translation of their own: English's forms of counted
// texts ("1 reading") are installed with the application, beneath any language's.
#pragma once

#include <QLocale>
#include <QTranslator>
#include <memory>

class Translations {
  public:
    explicit Translations(const QLocale& locale);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // Whether the program's texts are shown translated.
    bool translated() const { return program_ != nullptr; }

  private:
    std::unique_ptr<QTranslator> program_;
    std::unique_ptr<QTranslator> qt_;
};
