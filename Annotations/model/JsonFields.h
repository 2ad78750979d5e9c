#pragma once

// A record's JSON form given once, as the list of its fields: each field's
// key and the member that holds it, in the order the members are written and
// read. The one list drives both directions, so the two cannot drift apart.
//
//     template<>
//     struct JsonFields<Arrow> {
//         static constexpr std::tuple list{field("id", &Arrow::id), field("color", &Arrow::color), ...};
//     };
//
// How a member is written and read follows from its type: a number, a whole
// number (qint64), a boolean or a string is a required member; an optional
// is written only when set and reads as unset when missing or null; a vector
// is an array of objects; any other type is an object of its own JSON form.

#include "Annotations/model/JsonCoding.h"

#include <QLatin1StringView>
#include <QString>

#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace orvel {

template<class Record, class Member>
struct JsonField {
    QLatin1StringView key;
    Member Record::*member;
};

// The field of the member under the key (a literal).
template<std::size_t Length, class Record, class Member>
constexpr JsonField<Record, Member> field(const char (&key)[Length], Member Record::*member)
{
    return {QLatin1StringView(key, qsizetype(Length) - 1), member};
}

template<class Record>
struct JsonFields;

// How a member of the type is written and read; specialised for optionals,
// vectors and values with a form of their own.
template<class Value>
struct JsonMember {
    static void write(JsonWriter& writer, QLatin1StringView key, const Value& value) { writer.member(key, value); }
    static Value read(const JsonReader& reader, QLatin1StringView key)
    {
        if constexpr (std::is_same_v<Value, double>)
            return reader.number(key);
        else if constexpr (std::is_same_v<Value, qint64>)
            return reader.integer(key);
        else if constexpr (std::is_same_v<Value, bool>)
            return reader.boolean(key);
        else if constexpr (std::is_same_v<Value, QString>)
            return reader.string(key);
        else
            return reader.object<Value>(key);
    }
};

template<class Value>
struct JsonMember<std::optional<Value>> {
    static void write(JsonWriter& writer, QLatin1StringView key, const std::optional<Value>& value)
    {
        writer.optionalMember(key, value);
    }
    static std::optional<Value> read(const JsonReader& reader, QLatin1StringView key)
    {
        if constexpr (std::is_same_v<Value, double>)
            return reader.optionalNumber(key);
        else if constexpr (std::is_same_v<Value, QString>)
            return reader.optionalString(key);
        else
            return reader.optionalObject<Value>(key);
    }
};

template<class Value>
struct JsonMember<std::vector<Value>> {
    static void write(JsonWriter& writer, QLatin1StringView key, const std::vector<Value>& values)
    {
        writer.arrayMember(key, values);
    }
    static std::vector<Value> read(const JsonReader& reader, QLatin1StringView key) { return reader.array<Value>(key); }
};

template<class Record>
concept HasJsonFields = requires { JsonFields<Record>::list; };

// The JSON form of every record with a field list.
template<class Record>
    requires HasJsonFields<Record>
struct JsonCoding<Record> {
    static void encode(JsonWriter& writer, const Record& record)
    {
        writer.beginObject();
        std::apply([&](const auto&... field) { (writeField(writer, record, field), ...); }, JsonFields<Record>::list);
        writer.endObject();
    }

    static Record decode(const JsonReader& reader)
    {
        Record record;
        std::apply([&](const auto&... field) { (readField(reader, record, field), ...); }, JsonFields<Record>::list);
        return record;
    }

private:
    template<class Member>
    static void writeField(JsonWriter& writer, const Record& record, const JsonField<Record, Member>& field)
    {
        JsonMember<Member>::write(writer, field.key, record.*field.member);
    }

    template<class Member>
    static void readField(const JsonReader& reader, Record& record, const JsonField<Record, Member>& field)
    {
        record.*field.member = JsonMember<Member>::read(reader, field.key);
    }
};

} // namespace orvel
