#include "study/study_record.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <streambuf>
#include <string>
#include <vector>

#include "export/record_file.h"
#include "files/regular_file.h"

namespace {

// The file in pieces of a megabyte, as the parser asks for them, to no more than the limit.
class Pieces : public std::streambuf {
  public:
    enum class End { whole, too_large, failed, stopped };

    Pieces(QFile& file, qint64 limit, const std::function<bool()>& stopped)
        : file_(file), limit_(limit), stopped_(stopped), piece_(std::size_t{1} << 20, '\0') {}

    End end() const { return end_; }

  protected:
    int_type underflow() override {
        if (end_ != End::whole) {
            return traits_type::eof();
        }
        if (stopped_ && stopped_()) {
            end_ = End::stopped;
            return traits_type::eof();
        }
        const qint64 count = file_.read(piece_.data(), static_cast<qint64>(piece_.size()));
        if (count < 0) {
            end_ = End::failed;
            return traits_type::eof();
        }
        read_ += count;
        if (read_ > limit_) {
            end_ = End::too_large;
            return traits_type::eof();
        }
        if (count == 0) {
            return traits_type::eof();
        }
        setg(piece_.data(), piece_.data(), piece_.data() + count);
        return traits_type::to_int_type(piece_[0]);
    }

  private:
    QFile& file_;
    qint64 limit_;
    const std::function<bool()>& stopped_;
    std::string piece_;
    qint64 read_ = 0;
    End end_ = End::whole;
};

// Builds the JSON value as Qt's own reader would from the same text, but takes the top level's
// "arrival_ms" into arrivals and leaves an empty array in its place.
class RecordBuilder : public nlohmann::json_sax<nlohmann::json> {
  public:
    const QJsonValue& document() const { return document_; }
    const RecordArrivals& arrivals() const { return arrivals_; }

    bool null() override { return value(QJsonValue()); }
    bool boolean(bool value_read) override { return value(QJsonValue(value_read)); }
    bool number_integer(number_integer_t number) override {
        return value(QJsonValue(static_cast<qint64>(number)));
    }
    bool number_unsigned(number_unsigned_t number) override {
        // Qt keeps a whole number as one while it fits, as a double beyond.
        return number <= static_cast<number_unsigned_t>(std::numeric_limits<qint64>::max())
                   ? value(QJsonValue(static_cast<qint64>(number)))
                   : value(QJsonValue(static_cast<double>(number)));
    }
    bool number_float(number_float_t, const string_t& text) override {
        // Converted as Qt converts it, which refuses a number too large or too small for a double.
        bool ok = false;
        const double number = QByteArray::fromStdString(text).toDouble(&ok);
        return ok && std::isfinite(number) && value(QJsonValue(number));
    }
    bool string(string_t& text) override { return value(QJsonValue(QString::fromStdString(text))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Frame::Kind::object); }
    bool key(string_t& name) override {
        open_.back().key = QString::fromStdString(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        const bool arrivals = open_.size() == 1 && open_.back().kind == Frame::Kind::object &&
                              open_.back().key == QLatin1String("arrival_ms");
        if (arrivals) {
            arrivals_ = {};  // of a key given twice, the last counts, as in Qt's reading
        }
        return open(arrivals ? Frame::Kind::arrivals : Frame::Kind::array);
    }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
        return false;
    }

  private:
    struct Frame {
        enum class Kind { object, array, arrivals, dropped };
        Kind kind;
        QJsonObject object = {};
        QJsonArray array = {};
        QString key = {};
    };

    // Deeper than any record: no record is refused for it, and no text is nested without bound.
    static constexpr std::size_t deepest = 64;

    bool open(Frame::Kind kind) {
        if (open_.size() >= deepest) {
            return false;
        }
        if (!open_.empty() && (open_.back().kind == Frame::Kind::arrivals ||
                               open_.back().kind == Frame::Kind::dropped)) {
            // Within the arrivals, a value that is no time: the arrivals are damaged, and what it
            // holds is passed over.
            if (open_.back().kind == Frame::Kind::arrivals) {
                arrivals_.add(QJsonValue(QJsonValue::Array));
            }
            kind = Frame::Kind::dropped;
        }
        open_.push_back({kind});
        return true;
    }

    bool close() {
        Frame frame = std::move(open_.back());
        open_.pop_back();
        switch (frame.kind) {
            case Frame::Kind::object:
                return value(frame.object);
            case Frame::Kind::array:
                return value(frame.array);
            case Frame::Kind::arrivals:
                return value(QJsonArray());
            case Frame::Kind::dropped:
                return true;
        }
        return false;
    }

    bool value(const QJsonValue& read) {
        if (open_.empty()) {
            document_ = read;
            return true;
        }
        Frame& frame = open_.back();
        switch (frame.kind) {
            case Frame::Kind::object:
                frame.object.insert(frame.key, read);  // a key given twice: the last counts
                break;
            case Frame::Kind::array:
                frame.array.append(read);
                break;
            case Frame::Kind::arrivals:
                arrivals_.add(read);
                break;
            case Frame::Kind::dropped:
                break;
        }
        return true;
    }

    std::vector<Frame> open_;
    QJsonValue document_;
    RecordArrivals arrivals_;
};

}  // namespace

StudyRecord read_study_record(const QString& path, const std::function<bool()>& stopped) {
    StudyRecord found;
    const OpenedFile opened = open_regular_file(path, FollowLinks::no);
    if (opened.outcome == OpenedFile::Outcome::absent) {
        return found;
    }
    found.outcome = StudyRecord::Outcome::unreadable;
    if (opened.outcome != OpenedFile::Outcome::opened) {
        return found;
    }
    Pieces pieces(*opened.file, largest_record_bytes, stopped);
    std::istream stream(&pieces);
    RecordBuilder builder;
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(stream, &builder);
    } catch (const nlohmann::json::exception&) {
        parsed = false;
    }
    if (pieces.end() == Pieces::End::stopped) {
        found.outcome = StudyRecord::Outcome::stopped;
        return found;
    }
    if (!parsed || pieces.end() != Pieces::End::whole) {
        return found;
    }
    try {
        found.record = record_without_arrivals(builder.document(), builder.arrivals());
    } catch (const RecordUnreadable&) {
        return found;
    }
    found.readings = builder.arrivals().count();
    found.outcome = StudyRecord::Outcome::read;
    return found;
}
