// No header under src/ hands out a widget as a public data member: a window's widgets are its
// own, reached through its accessors, so no other class can replace one behind its back. The
// headers are read by a small, conservative parser: any data member of a public section (a
// struct's members included) whose declaration names a widget type counts, be it a pointer, a
// smart pointer or a widget held whole. Functions that take or return a widget do not.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <vector>

namespace {

// A data member of a public section, as declared.
struct PublicMember {
    // The last identifier of the declaration: menu for "QMenu* const menu".
    QString name;
    // Without its initializer, and with its white space folded so that it fits on one line of the
    // report.
    QString declaration;
    int line;
    // Every identifier of its declaration, its type's among them.
    QStringList identifiers;
};

// A class or struct defined in a header, with the names of its bases.
struct DefinedClass {
    // The bare name, with no namespace or outer class. The bases are cut down the same way, since
    // widget_types() matches the two by plain text.
    QString name;
    QStringList bases;
};

// The text with comments, string and character literals and preprocessor lines blanked and Qt's
// declaration macros (Q_OBJECT, Q_PROPERTY(...)) taken out, line ends kept: an offset into it
// still names its line in the header.
QString code_only(const QString& text) {
    QString code = text;
    // Blanking swaps characters one for one, so this size holds to the end of the function.
    const qsizetype size = code.size();
    qsizetype i = 0;
    // True while only white space has been seen since the last line end; a '#' opens a directive
    // only then.
    bool line_start = true;
    const auto is_hex_digit = [](QChar d) {
        return d.isDigit() || (d >= u'a' && d <= u'f') || (d >= u'A' && d <= u'F');
    };
    auto blank = [&code](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            if (code[k] != u'\n') {
                code[k] = u' ';
            }
        }
    };
    // The order of the branches matters: comments come before quotes, so an apostrophe in a
    // comment opens no literal, and digit separators and raw strings are caught before the plain
    // quote branch can misread them.
    while (i < size) {
        const QChar c = code[i];
        if (c == u'/' && i + 1 < size && code[i + 1] == u'/') {
            qsizetype end = code.indexOf(u'\n', i);
            end = end < 0 ? size : end;
            // The line end itself is left for the last branch, which sets line_start again.
            blank(i, end);
            i = end;
        } else if (c == u'/' && i + 1 < size && code[i + 1] == u'*') {
            qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? size : end + 2;
            blank(i, end);
            i = end;
        } else if (c == u'\'' && i > 0 && i + 1 < size && is_hex_digit(code[i - 1]) &&
                   is_hex_digit(code[i + 1])) {
            // A digit separator: 946'684'800'000.
            ++i;
        } else if (c == u'R' && i + 1 < size && code[i + 1] == u'"' &&
                   (i == 0 || !(code[i - 1].isLetterOrNumber() || code[i - 1] == u'_'))) {
            // A raw string, R"delimiter( ... )delimiter", which may hold quotes and line ends.
            const qsizetype open = code.indexOf(u'(', i + 2);
            // For R"x(...)x" the delimiter is the one character between the quote and the
            // parenthesis, so closing becomes )x" and a plain )" inside the text does not end it.
            const QString closing = u')' + code.mid(i + 2, open < 0 ? 0 : open - i - 2) + u'"';
            qsizetype end = open < 0 ? size : code.indexOf(closing, open + 1);
            end = end < 0 ? size : end + closing.size();
            blank(i + 1, end);
            i = end;
        } else if (c == u'"' || c == u'\'') {
            qsizetype end = i + 1;
            while (end < size && code[end] != c && code[end] != u'\n') {
                // A backslash takes the next character with it, so \" does not end the literal.
                // This step of two can land past the end of the text, hence the std::min below.
                end += code[end] == u'\\' ? 2 : 1;
            }
            end = std::min(end + 1, size);
            // The quotes stay and only what lies between them is blanked, so a brace or semicolon
            // in a string cannot upset the parser.
            blank(i + 1, end - 1);
            i = end;
        } else if (c == u'#' && line_start) {
            qsizetype end = i;
            // A directive goes on over lines that end in a backslash.
            while (end < size && code[end] != u'\n') {
                end = code[end] == u'\\' && end + 1 < size ? end + 2 : end + 1;
            }
            // Only the directives go. The code on either side of an #if, #else or #endif stays and
            // is read in sequence.
            blank(i, end);
            i = end;
        } else {
            if (c == u'\n') {
                line_start = true;
            } else if (!c.isSpace()) {
                line_start = false;
            }
            ++i;
        }
    }
    // Labels (Q_SLOTS, Q_SIGNALS) stay; every other Q_ macro goes with its arguments.
    static const QRegularExpression macro(
        QStringLiteral(R"(\bQ_(?!SLOTS\b|SIGNALS\b)[A-Z0-9_]+\b)"));
    // Matching again in the changed text is sound because blanking keeps every offset. By the next
    // search the arguments are already blank, so a Q_ name within them is not found a second time.
    for (auto match = macro.match(code); match.hasMatch();
         match = macro.match(code, match.capturedEnd())) {
        qsizetype end = match.capturedEnd();
        qsizetype open = end;
        while (open < size && code[open].isSpace()) {
            ++open;
        }
        if (open < size && code[open] == u'(') {
            int depth = 0;
            // Counts nested parentheses up to the one that closes the arguments. Parentheses
            // inside string arguments were blanked earlier and cannot disturb the count.
            for (end = open; end < size; ++end) {
                depth += code[end] == u'(' ? 1 : code[end] == u')' ? -1 : 0;
                if (depth == 0) {
                    ++end;
                    break;
                }
            }
        }
        // Q_OBJECT ends in no semicolon. Left in place it would begin the next statement, and a
        // "public:" after it would no longer stand where scan() looks for a label.
        blank(match.capturedStart(), end);
    }
    return code;
}

// Splits a header into statements by brackets, braces and semicolons, without a real grammar. The
// constructor does all the work: scan() and statement() call each other down through namespaces
// and classes, filling the two lists that the accessors return.
class HeaderParser {
  public:
    explicit HeaderParser(const QString& text) : code_(code_only(text)) {
        // The file itself counts as reachable but not as a public section, so nothing at file
        // level is recorded as a member.
        scan(0, code_.size(), Scope::other, false, true);
    }

    const std::vector<PublicMember>& public_members() const { return members_; }
    const std::vector<DefinedClass>& classes() const { return classes_; }

  private:
    enum class Scope { other, class_body };

    // The offset past the brace that closes the one at open.
    qsizetype past_closing(qsizetype open) const {
        int depth = 0;
        for (qsizetype i = open; i < code_.size(); ++i) {
            depth += code_[i] == u'{' ? 1 : code_[i] == u'}' ? -1 : 0;
            if (depth == 0) {
                return i + 1;
            }
        }
        return code_.size();
    }

    int line_of(qsizetype offset) const {
        // Line ends survive code_only(), so counting those before the offset gives the header's
        // own line, from 1.
        return static_cast<int>(QStringView(code_).first(offset).count(u'\n')) + 1;
    }

    // The statements of [begin, end): in a class body, its data members of public sections
    // (public when reachable is, and the section is); everywhere, the classes defined.
    void scan(qsizetype begin, qsizetype end, Scope scope, bool starts_public, bool reachable) {
        // \G ties the match to the current offset, so a label is seen only where a statement could
        // begin, and the last lookahead keeps "::" from passing for a label's colon.
        static const QRegularExpression label(QStringLiteral(
            R"(\G(?:(public|protected|private)(?:\s+(?:slots|Q_SLOTS))?|signals|Q_SIGNALS)\s*:(?!:))"));
        bool is_public = starts_public;
        qsizetype pos = begin;
        while (pos < end) {
            // Skipping white space first puts the label test at the right character and makes a
            // member's line that of its first word, not of the statement before it.
            while (pos < end && code_[pos].isSpace()) {
                ++pos;
            }
            if (pos >= end) {
                break;
            }
            if (scope == Scope::class_body) {
                const auto match = label.match(code_, pos);
                if (match.hasMatch()) {
                    // signals and Q_SIGNALS leave the capture empty and count as public, which is
                    // what Qt defines them to be.
                    is_public = match.captured(1).isEmpty() || match.captured(1) == u"public";
                    pos = match.capturedEnd();
                    continue;
                }
            }
            // Both must hold: a public section inside a private nested struct is still out of
            // reach from outside.
            pos = statement(pos, end, scope, reachable && is_public);
        }
    }

    // Reads the statement at start; returns the offset past it.
    qsizetype statement(qsizetype start, qsizetype end, Scope scope, bool public_here) {
        // The whole text before the brace has to fit, up to its end, so a function that returns
        // "struct X" is not taken for a definition. The captures are the keyword, the name and the
        // list of bases, which may run over several lines.
        static const QRegularExpression type_head(
            QStringLiteral(
                R"(^\s*(?:template\s*<[^{]*?>\s*)?(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?)"
                R"((\w+)(?:\s+final)?\s*(?::(?!:)(.*))?$)"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression other_scope(
            QStringLiteral(R"(^\s*(?:inline\s+)?(?:namespace\b|extern\s*""))"));
        // Counts round and square brackets together; the two counts tell a statement's own
        // punctuation from that of its arguments and template arguments.
        int parens = 0;
        int angles = 0;
        bool function = false;
        qsizetype declaration_end = -1;  // where an initializer begins
        for (qsizetype i = start; i < end; ++i) {
            const QChar c = code_[i];
            if (c == u'(' || c == u'[') {
                // Only a parenthesis outside all brackets and before any initializer marks a
                // function. In "std::function<void()> done" it stands within angle brackets, so
                // done remains a data member.
                function =
                    function || (c == u'(' && parens == 0 && angles == 0 && declaration_end < 0);
                ++parens;
            } else if (c == u')' || c == u']') {
                --parens;
            } else if (parens > 0) {
                // Within parentheses or brackets nothing else counts: the '=' of a default
                // argument starts no initializer, and a brace there opens no body.
                continue;
            } else if (c == u'<' && declaration_end < 0) {
                // After the '=' a '<' may be a comparison, so angle brackets are counted only in
                // the declaration.
                ++angles;
            } else if (c == u'>' && declaration_end < 0 && angles > 0) {
                --angles;
            } else if (c == u'=' && angles == 0 && declaration_end < 0) {
                // The declaration stops here: "QAction* act = nullptr;" is recorded as "QAction*
                // act". A default template argument does not count, as it lies within angle
                // brackets.
                declaration_end = i;
            } else if (c == u';') {
                if (scope == Scope::class_body && public_here && !function) {
                    member(start, declaration_end < 0 ? i : declaration_end);
                }
                return i + 1;
            } else if (c == u'{' && angles == 0) {
                const QString head = code_.mid(start, i - start);
                const qsizetype past = past_closing(i);
                if (declaration_end >= 0) {
                    // An initializer, a lambda's body among them.
                    i = past - 1;
                    continue;
                }
                if (const auto type = type_head.match(head); type.hasMatch()) {
                    DefinedClass defined{type.captured(2), {}};
                    for (const QString& base : type.captured(3).split(u',', Qt::SkipEmptyParts)) {
                        // Takes " public ui::Plot<T>" to "public ui::Plot", then to "Plot". A base
                        // without a namespace, such as "public QObject", keeps its access word
                        // until the last step, which takes the last word.
                        QString name = base.section(u'<', 0, 0).trimmed();
                        name = name.section(QStringLiteral("::"), -1).trimmed();
                        name = name.section(QRegularExpression(QStringLiteral(R"(\s+)")), -1);
                        defined.bases << name;
                    }
                    // Recorded whatever its section, since a private class may still be the link
                    // through which another one derives from a widget.
                    classes_.push_back(defined);
                    // The members of a struct or union start out public, those of a class do not.
                    // At file level public_here is false, so the test of the scope is what makes a
                    // type there reachable.
                    scan(i + 1, past - 1, Scope::class_body, type.captured(1) != u"class",
                         public_here || scope == Scope::other);
                    return rest_of_definition(past, end);
                }
                if (other_scope.match(head).hasMatch()) {
                    // A namespace's contents are read as file level. No semicolon follows its
                    // brace, so reading resumes right after it.
                    scan(i + 1, past - 1, Scope::other, false, true);
                    return past;
                }
                if (function || scope == Scope::other || head.trimmed().startsWith(u"enum")) {
                    // A function's body, after its member initializers (name{...}, ...).
                    qsizetype next = past;
                    while (next < end && code_[next].isSpace()) {
                        ++next;
                    }
                    // For "A(QWidget* p) : label_{new QLabel(p)}, n_{0} {}" the first brace is
                    // followed by a comma and the second by another brace, so both are stepped
                    // over. Nothing of the kind follows the third, which is the body and ends the
                    // statement.
                    if (next < end && (code_[next] == u',' || code_[next] == u'{')) {
                        i = next - 1;
                        continue;
                    }
                    return head.trimmed().startsWith(u"enum") ? rest_of_definition(past, end)
                                                              : past;
                }
                // A member's brace initializer: the statement goes on to its semicolon.
                declaration_end = i;
                i = past - 1;
            }
        }
        // No semicolon or body closed the statement before the end of the scope: nothing is
        // recorded, and the caller's loop stops.
        return end;
    }

    // Past the semicolon that ends a type's definition.
    qsizetype rest_of_definition(qsizetype past, qsizetype end) const {
        const qsizetype semicolon = code_.indexOf(u';', past);
        // The search runs through the whole text, so a semicolon found beyond end belongs to an
        // outer scope and must not carry the reading out of this one.
        return semicolon < 0 || semicolon > end ? end : semicolon + 1;
    }

    // Records the declaration in [start, end), from which statement() has already cut the
    // initializer.
    void member(qsizetype start, qsizetype end) {
        static const QRegularExpression not_data(QStringLiteral(
            R"(^\s*(?:using|typedef|friend|static_assert|template)\b|\boperator\b)"));
        static const QRegularExpression identifier(QStringLiteral(R"(\b[A-Za-z_]\w*\b)"));
        const QString declaration = code_.mid(start, end - start).simplified();
        // Operators need the name test because the '=' of "operator==" looks like an initializer:
        // it comes before the parenthesis, so the statement is not marked as a function and
        // arrives here as "bool operator". A stray semicolon arrives as an empty declaration.
        if (declaration.isEmpty() || not_data.match(declaration).hasMatch()) {
            return;
        }
        PublicMember found{{}, declaration, line_of(start), {}};
        for (auto it = identifier.globalMatch(declaration); it.hasNext();) {
            found.identifiers << it.next().captured();
        }
        if (found.identifiers.isEmpty()) {
            return;
        }
        // With the initializer gone, the name follows its type and any const.
        found.name = found.identifiers.last();
        members_.push_back(found);
    }

    QString code_;
    std::vector<PublicMember> members_;
    std::vector<DefinedClass> classes_;
};

// Qt's widgets by the headers of its Widgets module, one for each class (QLabel, QMenu, ...);
// more than the widgets (QLayout, QStyle), which errs on the side of telling. QAction lives in
// Qt GUI and the plot's view in Qt Charts.
QSet<QString> qt_widget_types() {
    QSet<QString> names{QStringLiteral("QAction"), QStringLiteral("QChartView")};
    // These are the headers of the Qt installation in use, so the set follows the Qt that the test
    // runs with. A folder that cannot be read would leave only the two names above, which
    // qt_widgets_are_known() would catch.
    const QDir widgets(QLibraryInfo::path(QLibraryInfo::HeadersPath) +
                       QStringLiteral("/QtWidgets"));
    // Keeps QLabel but drops qlabel.h, and QtWidgets too, whose second letter is small.
    static const QRegularExpression class_header(QStringLiteral(R"(^Q[A-Z]\w*$)"));
    for (const QString& file : widgets.entryList(QDir::Files)) {
        if (class_header.match(file).hasMatch()) {
            names.insert(file);
        }
    }
    return names;
}

// The widget types: Qt's, and the classes defined that derive from one, however far down.
QSet<QString> widget_types(const std::vector<DefinedClass>& classes) {
    QSet<QString> widgets = qt_widget_types();
    // Goes over the list until a pass adds nothing, so the order of the classes does not matter.
    // With View : Plot listed before Plot : QChartView, the first pass adds Plot, the second View,
    // and the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const DefinedClass& defined : classes) {
            // Needed for the loop to end: a class already in the set would otherwise set grew on
            // each pass.
            if (widgets.contains(defined.name)) {
                continue;
            }
            for (const QString& base : defined.bases) {
                if (widgets.contains(base)) {
                    widgets.insert(defined.name);
                    grew = true;
                    break;
                }
            }
        }
    }
    return widgets;
}

// Compares whole identifiers anywhere in the declaration, so the QDialog in
// std::unique_ptr<QDialog> counts, while a longer name that merely contains one does not.
bool names_a_widget(const PublicMember& member, const QSet<QString>& widgets) {
    for (const QString& name : member.identifiers) {
        if (widgets.contains(name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

class PublicWidgetsTest : public QObject {
    Q_OBJECT
  private slots:
    // Guards the other tests: with an empty set of widgets no member would ever be flagged, and
    // the check of the real headers would pass without checking anything.
    void qt_widgets_are_known() {
        const QSet<QString> widgets = qt_widget_types();
        for (const char* name : {"QWidget", "QLabel", "QMenu", "QAction", "QSplitter"}) {
            QVERIFY2(widgets.contains(QLatin1String(name)), name);
        }
        QVERIFY(!widgets.contains(QStringLiteral("QObject")));
        QVERIFY(!widgets.contains(QStringLiteral("QString")));
    }

    void members_that_name_a_widget_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("flagged");
        QTest::newRow("a struct's members are public")
            << "struct Area {\n  QFrame* frame;\n  int count;\n  QObject* owner;\n};"
            << QStringList{"frame"};
        QTest::newRow("a class's public section, after Q_OBJECT")
            << "class A : public QObject {\n  Q_OBJECT\n public:\n  A();\n  QMenu* const menu;\n"
               " private:\n  QLabel* label_;\n};"
            << QStringList{"menu"};
        QTest::newRow("a class's members are private by default")
            << "class A {\n  QLabel* label_;\n};" << QStringList{};
        QTest::newRow("a protected member is not public")
            << "class A {\n protected:\n  QLabel* label_;\n};" << QStringList{};
        // Covers the ways a function could pass for data: a default argument, member initializers
        // in braces, a defaulted operator and an inline body.
        QTest::newRow("functions that take or return a widget")
            << "class A {\n public:\n  QLabel* label() const { return label_; }\n"
               "  void show(QWidget* w);\n  static QMenu* make_menu(QWidget* parent = nullptr);\n"
               "  explicit A(QWidget* p = nullptr) : label_{new QLabel(p)}, n_{0} {}\n"
               "  bool operator==(const A&) const = default;\n"
               "  int n_;\n private:\n  QLabel* label_;\n};"
            << QStringList{};
        QTest::newRow("a body's local widgets")
            << "struct A {\n  int f() { QLabel* l = nullptr; return l ? 1 : 0; }\n  int n;\n};"
            << QStringList{};
        // View reaches QChartView only through Plot, and Model is defined nowhere in the text, so
        // it is no widget.
        QTest::newRow("the program's own widgets, however far down")
            << "class Plot : public QChartView {};\nclass View final : public Plot {};\n"
               "struct Area {\n  View* view;\n  Plot* plot;\n  Model* model;\n};"
            << QStringList{"view", "plot"};
        QTest::newRow("a widget held by a smart pointer or whole")
            << "class A {\n public:\n  std::unique_ptr<QDialog> dialog;\n"
               "  QPointer<QLabel> label;\n  QFrame frame;\n  std::vector<int> numbers;\n};"
            << QStringList{"dialog", "label", "frame"};
        QTest::newRow("a public struct inside a public section")
            << "class W {\n public:\n  struct Field {\n    QLabel* label;\n    QLineEdit* entry;\n"
               "    int n;\n  };\n  Field field() const;\n};"
            << QStringList{"label", "entry"};
        QTest::newRow("a struct inside a private section")
            << "class W {\n  struct Field {\n    QLabel* label;\n  };\n public:\n  int x;\n};"
            << QStringList{};
        // The string holds a semicolon and a closing brace, which would end the member and the
        // struct too early if literals were not blanked.
        QTest::newRow("comments and strings")
            << "struct A {\n  // QLabel* old;\n  /* QFrame* gone; */\n"
               "  const char* name = \"QLabel* x; }\";\n};"
            << QStringList{};
        // The three apostrophes of the number would leave one literal open if read as quotes; it
        // would swallow the semicolon, and first would be lost in the initializer of n. The raw
        // string holds a )" that does not match its delimiter.
        QTest::newRow("digit separators and raw strings")
            << "struct A {\n  long n = 946'684'800'000;\n  QLabel* first;\n"
               "  const char* raw = R\"x(\"QLabel* y;\" )\";\n)x\";\n  QLabel* second;\n};"
            << QStringList{"first", "second"};
        QTest::newRow("after signals and slots")
            << "class A : public QWidget {\n  Q_OBJECT\n  Q_PROPERTY(int x READ x)\n signals:\n"
               "  void changed();\n public slots:\n  void go();\n private slots:\n  void run();\n"
               " public:\n  QAction* act = nullptr;\n};"
            << QStringList{"act"};
        QTest::newRow("inside a namespace, with a brace initializer")
            << "namespace ui {\nstruct Parts {\n  QSplitter* splitter{};\n};\n}  // namespace ui"
            << QStringList{"splitter"};
        QTest::newRow("a static member")
            << "class A {\n public:\n  static inline QWidget* shown = nullptr;\n};"
            << QStringList{"shown"};
        // The lambda's body has a semicolon of its own and a local widget: neither may end the
        // member done or be taken for a member.
        QTest::newRow("after an initializing lambda")
            << "struct A {\n  std::function<void()> done = [] { QLabel* l = nullptr; };\n"
               "  QLabel* after;\n};"
            << QStringList{"after"};
        QTest::newRow("a template's members")
            << "template <typename T>\nstruct Box {\n  T* item;\n  QLabel* label;\n};"
            << QStringList{"label"};
        QTest::newRow("after a nested enum and a preprocessor line")
            << "#include <QLabel>\nstruct A {\n  enum class Kind { one, two };\n"
               "#if defined(X)\n  int x;\n#endif\n  QLabel* label;\n};"
            << QStringList{"label"};
    }

    void members_that_name_a_widget() {
        QFETCH(QString, header);
        QFETCH(QStringList, flagged);
        const HeaderParser parser(header);
        // Only Qt's widgets and the classes in the row's own text count here. The comparison below
        // also checks the order, which is that of the declarations.
        const QSet<QString> widgets = widget_types(parser.classes());
        QStringList found;
        for (const PublicMember& member : parser.public_members()) {
            if (names_a_widget(member, widgets)) {
                found << member.name;
            }
        }
        QCOMPARE(found, flagged);
    }

    void no_header_under_src_declares_a_public_widget() {
        // The two literals join at compile time, so SOURCE_DIR has to be a string literal itself.
        const QString src = QStringLiteral(SOURCE_DIR "/src");
        // Every header is parsed before any member is judged, because a class in one header may
        // derive from a widget defined in another.
        std::vector<std::pair<QString, HeaderParser>> headers;
        std::vector<DefinedClass> classes;
        for (QDirIterator it(src, {QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            HeaderParser parser(QString::fromUtf8(file.readAll()));
            classes.insert(classes.end(), parser.classes().begin(), parser.classes().end());
            // The parser is moved only after its classes have been copied into the common list.
            headers.emplace_back(QDir(src).relativeFilePath(path), std::move(parser));
        }
        // The walk found the headers, and the program's widgets among their classes.
        QVERIFY(headers.size() > 100);
        const QSet<QString> widgets = widget_types(classes);
        for (const char* name : {"ReadingsView", "CapacitancePlot", "MainWindow", "ReviewWindow",
                                 "StudyWindow", "StudyPlanDialog"}) {
            QVERIFY2(widgets.contains(QLatin1String(name)), name);
        }
        // Gathers every finding before failing, so one run lists them all, each with its path,
        // line and declaration.
        QStringList public_widgets;
        for (const auto& [path, parser] : headers) {
            for (const PublicMember& member : parser.public_members()) {
                if (names_a_widget(member, widgets)) {
                    public_widgets << QStringLiteral("src/%1:%2: %3")
                                          .arg(path)
                                          .arg(member.line)
                                          .arg(member.declaration);
                }
            }
        }
        QVERIFY2(public_widgets.isEmpty(),
                 qPrintable(QStringLiteral("Widgets in public sections:\n") +
                            public_widgets.join(u'\n')));
    }
};

// The test only reads text and creates no widget, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(PublicWidgetsTest)
#include "test_public_widgets.moc"
