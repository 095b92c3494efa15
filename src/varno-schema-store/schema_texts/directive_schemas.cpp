/*
 * Builds the JSON schema texts for the directive comments that can be attached to TOML values, one
 * text per distinct content type. Each text starts from a content type's format and lint rule
 * sets: the option records' field tables supply the keys, and the table of titles and descriptions
 * supplies the wording. A DirectiveText object lives for one text and gathers its definitions, the
 * option shapes its rules used and the rule keys it described. The rule sets therefore have to be
 * written before the option definitions, and the definitions are moved out last. The described
 * keys are merged across all texts, so that a description no record uses is reported at the end.
 */
#include "varno-schema-store/schema_texts/directive_schemas.hpp"

#include <array>
#include <set>
#include <string>
#include <type_traits>

#include "config/record_descriptor.hpp"
#include "varno-comment-directive/value/array.hpp"
#include "varno-comment-directive/value/boolean.hpp"
#include "varno-comment-directive/value/float.hpp"
#include "varno-comment-directive/value/group_boundary.hpp"
#include "varno-comment-directive/value/integer.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value/local_date.hpp"
#include "varno-comment-directive/value/local_date_time.hpp"
#include "varno-comment-directive/value/local_time.hpp"
#include "varno-comment-directive/value/offset_date_time.hpp"
#include "varno-comment-directive/value/string.hpp"
#include "varno-comment-directive/value/table.hpp"

namespace varno::schema_store::texts {
namespace {

namespace cd = comment_directive;
using platform::JsonArray;
using platform::JsonObject;
using platform::JsonValue;

// The kinds that share one text share one content type.
static_assert(std::is_same_v<cd::BooleanDirectiveContent, cd::LocalDateDirectiveContent> &&
              std::is_same_v<cd::BooleanDirectiveContent, cd::LocalTimeDirectiveContent> &&
              std::is_same_v<cd::BooleanDirectiveContent, cd::LocalDateTimeDirectiveContent> &&
              std::is_same_v<cd::BooleanDirectiveContent, cd::OffsetDateTimeDirectiveContent>);
// The same guarantee for the forms with a key. The date and time kinds get no text of their own,
// so varno-key-boolean-directive.json is right for them only while these types stay identical. If
// one of them gains its own content type, the build stops here and that kind needs its own entry
// in value_directive_schemas.
static_assert(std::is_same_v<cd::KeyBooleanDirectiveContent, cd::KeyLocalDateDirectiveContent> &&
              std::is_same_v<cd::KeyBooleanDirectiveContent, cd::KeyLocalTimeDirectiveContent> &&
              std::is_same_v<cd::KeyBooleanDirectiveContent, cd::KeyLocalDateTimeDirectiveContent> &&
              std::is_same_v<cd::KeyBooleanDirectiveContent, cd::KeyOffsetDateTimeDirectiveContent>);

// What a rule's entry shows a user of the schema; its class and its place come
// from the option records.
struct RuleDoc {
  // Compared exactly with the key of a record field. Keys have to be unique, because the lookup
  // stops at the first match and a second entry would never be shown.
  std::string_view key;
  std::string_view title;
  std::string_view description;
  // Entries that leave this out get false, and the schema then carries no "deprecated" keyword at
  // all rather than a false one.
  bool deprecated = false;
};

// The size is part of the check on this table. One entry too many does not compile, while a size
// larger than the list leaves trailing entries with empty keys, which the last loop of
// value_directive_schemas would look for among the documented rules. Change the number together
// with the entries. The two ordering keys, "table-keys-order" and "array-values-order", are not
// listed here because add_part_rules words them itself.
constexpr std::array<RuleDoc, 34> kRuleDocs = {{
    {"schema-resolution", "Schema resolution", "Warn when a schema cannot be resolved."},
    {"type-mismatch", "Type mismatch", "Check if the value is of the correct type."},
    {"const-value", "Const value", "Check if the value is equal to the const value."},
    {"enum", "Enum", "Check if the value is one of the values in the enum."},
    {"enumerate", "Enum", "🚧 Deprecated 🚧\n\nPlease use `lint.rules.enum` instead.", true},
    {"deprecated", "Deprecated", "Check if the value is deprecated."},
    {"unused-noqa", "Unused No Quality Assurance",
     "Check if the lint is disabled but not actually used."},
    {"one-of-multiple-match", "One of multiple match",
     "Check if more than one schema in the `oneOf` is valid."},
    {"not-schema-match", "Not schema match", "Check if the value does not match the `not` schema."},
    {"key-empty", "Key empty",
     "Check if the key is empty.\n\n```toml\n# valid but discouraged\n\"\" = true\n```"},
    {"key-not-allowed", "Key not allowed", "Check if the key is not defined in this Table."},
    {"key-pattern", "Key pattern", "Check if the key matches the pattern in the Schema."},
    {"dotted-keys-out-of-order", "Dotted keys out of order",
     "Check if dotted keys are defined out of order.\n\n```toml\n# discouraged\napple.type = "
     "\"fruit\"\norange.type = \"fruit\"\napple.skin = \"thin\"\n\n# recommended\napple.type = "
     "\"fruit\"\napple.skin = \"thin\"\norange.type = \"fruit\"\n```"},
    {"table-max-keys", "Max keys",
     "Check if the table has more than the maximum number of keys.\n\n```\nlength(table) <= "
     "maximum\n```"},
    {"table-min-keys", "Min keys",
     "Check if the table has less than the minimum number of keys.\n\n```\nlength(table) >= "
     "minimum\n```"},
    {"table-key-required", "Key required", "Check if the key is required in this Table."},
    {"tables-out-of-order", "Tables out of order",
     "Check if tables are defined out of order.\n\n```toml\n# discouraged\n[fruit.apple]\n"
     "[animal]\n[fruit.orange]\n\n# recommended\n[fruit.apple]\n[fruit.orange]\n[animal]\n```"},
    {"array-max-values", "Max values",
     "Check if the array has more than the maximum number of values.\n\n```\nlength(array) <= "
     "maximum\n```"},
    {"array-min-values", "Min values",
     "Check if the array has less than the minimum number of values.\n\n```\nlength(array) >= "
     "minimum\n```"},
    {"array-unique-values", "Unique values",
     "Check if the array has duplicate values.\n\n```\nlength(array) == "
     "length(unique(array))\n```"},
    {"string-max-length", "Integer Max length",
     "Check if the string is longer than the max length.\n\n```\nlength(string) <= "
     "maxLength\n```"},
    {"string-min-length", "Min length",
     "Check if the string is shorter than the min length.\n\n```\nlength(string) >= "
     "minLength\n```"},
    {"string-format", "String Format",
     "Check if the string matches the format.\n\n```\nmatches(string, format)\n```"},
    {"string-pattern", "String Pattern",
     "Check if the string matches the pattern.\n\n```\nmatches(string, pattern)\n```"},
    {"float-maximum", "Maximum float",
     "Check if the float is less than or equal to the maximum.\n\n```\nfloat <= maximum\n```"},
    {"float-minimum", "Minimum float",
     "Check if the float is greater than or equal to the minimum.\n\n```\nfloat >= minimum\n```"},
    {"float-exclusive-maximum", "Exclusive maximum float",
     "Check if the float is less than the maximum.\n\n```\nfloat < maximum\n```"},
    {"float-exclusive-minimum", "Exclusive minimum float",
     "Check if the float is greater than the minimum.\n\n```\nfloat > minimum\n```"},
    {"float-multiple-of", "Multiple of float",
     "Check if the float is a multiple of the value.\n\n```\nfloat % multipleOf == 0\n```"},
    {"integer-maximum", "Maximum integer",
     "Check if the integer is less than or equal to the maximum.\n\n```\ninteger <= maximum\n```"},
    {"integer-minimum", "Minimum integer",
     "Check if the integer is greater than or equal to the minimum.\n\n```\ninteger >= "
     "minimum\n```"},
    {"integer-exclusive-maximum", "Exclusive maximum integer",
     "Check if the integer is less than the maximum.\n\n```\ninteger < maximum\n```"},
    {"integer-exclusive-minimum", "Exclusive minimum integer",
     "Check if the integer is greater than the minimum.\n\n```\ninteger > minimum\n```"},
    {"integer-multiple-of", "Multiple of integer",
     "Check if the integer is a multiple of the value.\n\n```\ninteger % multipleOf == 0\n```"},
}};

// Finds the wording for a rule key by a linear scan. The result refers into the static table, so
// it stays valid for the whole run.
const RuleDoc& rule_doc(std::string_view key) {
  for (const auto& doc : kRuleDocs) {
    if (doc.key == key) return doc;
  }
  // Reached when a record has a field that the table does not describe. There is no entry to
  // return at this point, so the function depends on this call not coming back.
  text_table_error("no title and description for the directive rule \"" + std::string(key) + "\"");
}

// The definition an option record is written under.
template <class Option>
constexpr std::string_view option_definition() {
  // The returned name has three uses that must agree: the reference written in the property, the
  // entry in used_, and the name tested in define_options_in_use. A new option record needs a
  // branch here and a block there, or its references would point at a definition that is not in
  // the text.
  if constexpr (std::is_same_v<Option, cd::WarnRuleOptions>) return "WarnRuleOptions";
  if constexpr (std::is_same_v<Option, cd::ErrorRuleOptions>) return "ErrorRuleOptions";
  if constexpr (std::is_same_v<Option, cd::SortOptions>) return "SortOptions";
}

// Declared without a body because it is only named inside decltype, where overload deduction
// yields the member type of a field descriptor. Calling it for real would fail at link time.
template <class Record, class Member>
Member member_type(const config::Field<Record, Member>&);

// The "disabled" switch of an option record: only true may be written.
JsonValue disabled_switch(std::string_view who, std::string_view title) {
  // "type" and "enum" both have to hold in JSON Schema, so the enum is what narrows the value:
  // true passes, while false and null fail it although "type" admits them. "default" is only an
  // annotation and is not validated, so it can state false as the value of an absent key.
  return texts::object({{"title", std::string(title)},
                        {"description", "If `true`, " + std::string(who) + " is disabled for this value."},
                        {"type", JsonArray{"boolean", "null"}},
                        {"default", false},
                        {"enum", JsonArray{true}}});
}

// "additionalProperties" looks only at the "properties" beside it in the same object, so every
// permitted key must be in the argument. Keys brought in through a neighbouring "anyOf" or
// reference would still be rejected.
JsonValue closed_object(JsonValue properties) {
  return texts::object(
      {{"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}});
}

// A property that holds a definition or null.
JsonValue nullable_property(std::vector<std::pair<std::string, JsonValue>> annotations,
                            std::string_view definition) {
  // Takes the annotations by value so that the union can be appended to the caller's list and the
  // whole moved on. Only the name is written here, so the caller has to see that a definition with
  // that name ends up in the same text.
  annotations.emplace_back("anyOf", or_null(definition_ref(definition)));
  return texts::object(std::move(annotations));
}

// Builds one text: its definitions collect as the rule sets are written.
class DirectiveText {
 public:
  // A rule set's properties, from the descriptor tables of its parts, in order.
  template <class... Parts>
  JsonValue rule_properties(const cd::RuleSet<Parts...>*) {
    // The pointer argument is never read. It exists so that Parts can be deduced, which is why
    // callers pass a typed null. The fold over the comma operator runs left to right, which puts
    // the first part's fields into the object first.
    JsonObject properties;
    (add_part_rules<Parts>(properties), ...);
    return properties;
  }

  void define(std::string name, JsonValue schema) { definitions_.insert(std::move(name), std::move(schema)); }

  // Writes only the option definitions that some rule referred to, so it must run after both rule
  // sets have filled used_. Called earlier, it would find the set empty and leave the references
  // in the rules without a target. A text whose rule sets are both empty, such as the group
  // boundary one, gets none of these.
  void define_options_in_use() {
    if (used_.contains("WarnRuleOptions")) {
      define("WarnRuleOptions", closed_object(texts::object(
                                    {{"disabled", disabled_switch("Warn", "Warn rule disabled")}})));
    }
    if (used_.contains("ErrorRuleOptions")) {
      define("ErrorRuleOptions", closed_object(texts::object(
                                     {{"disabled", disabled_switch("Error", "Error rule disabled")}})));
    }
    if (used_.contains("SortOptions")) {
      // A sort rule takes either a bare method name or an object of the form {disabled: true}.
      // Both alternatives are definitions of their own, so all three have to be added together.
      // Their order does not matter, since references are resolved against the finished document.
      define("SortOptions",
             texts::object({{"anyOf", JsonArray{definition_ref("SortMethod"),
                                                definition_ref("SortDisabledOptions")}}}));
      JsonArray methods;
      // The permitted names come from the enumeration's own name table, so this schema needs no
      // edit when a method is added there.
      for (const auto name : config::enum_names<cd::SortMethod>()) methods.emplace_back(name);
      define("SortMethod", texts::object({{"type", "string"}, {"enum", std::move(methods)}}));
      define("SortDisabledOptions",
             closed_object(texts::object({{"disabled", disabled_switch("Sort", "Sort disabled")}})));
    }
  }

  // Moves the definitions out of the object, so it may be called once and only after the last
  // define.
  JsonObject take_definitions() { return std::move(definitions_); }
  const std::set<std::string>& documented() const { return documented_; }

 private:
  // Adds one property for each field of Part and records what the field needs: its option
  // definition in used_ and, for rules worded from the table, its key in documented_.
  template <class Part>
  void add_part_rules(JsonObject& properties) {
    config::for_each_field<Part>([&](const auto& field, std::size_t) {
      using Member = decltype(member_type(field));
      // The record's members are wrappers such as optional, and value_type is the option record
      // inside. That type, not the key, decides the class: a field holding WarnRuleOptions refers
      // to the "WarnRuleOptions" definition whatever its name is.
      const auto definition = option_definition<typename Member::value_type>();
      used_.emplace(definition);
      // The two ordering keys are worded in place and stay out of documented_. This causes no
      // error at the end, because that check walks the description table, and they are not in it.
      if (field.key == "table-keys-order") {
        properties.insert(std::string(field.key),
                          nullable_property({{"title", "Table keys order"},
                                             {"description", "Control the sorting method of the table by keys."}},
                                            definition));
      } else if (field.key == "array-values-order") {
        properties.insert(std::string(field.key),
                          nullable_property({{"title", "Array values order"},
                                             {"description", "Control the sorting method of the array."}},
                                            definition));
      } else {
        const auto& doc = rule_doc(field.key);
        // Recorded for the check in value_directive_schemas, which asks whether each description
        // was used by at least one text.
        documented_.emplace(doc.key);
        std::vector<std::pair<std::string, JsonValue>> annotations = {
            {"title", std::string(doc.title)}, {"description", std::string(doc.description)}};
        if (doc.deprecated) annotations.emplace_back("deprecated", true);
        properties.insert(std::string(field.key), nullable_property(std::move(annotations), definition));
      }
      return true;
    });
  }

  JsonObject definitions_;
  // Names of the option definitions referred to so far. It is a set because many rules share one
  // option record, and each definition is written once.
  std::set<std::string> used_;
  std::set<std::string> documented_;
};

// How one text's rule sets are named and closed.
struct TextForm {
  std::string_view file_name;
  // Used both for the reference inside "FormatOptions" and for the definition itself, so the two
  // cannot drift apart. The name is chosen by hand and is not derived from the C++ type.
  std::string_view format_rules;  // the definition name of the format rule set
  std::string_view lint_rules;    // the definition name of the lint rule set
  // Affects only lint rule sets that are built from records; the group boundary set stays closed
  // whatever this says.
  bool open_lint_rules = false;   // other lint rule keys are left to the records' readers
};

// Picks one of three shapes by type. The empty set accepts any key, the group boundary set accepts
// none, and the others accept exactly the fields of their records. Any other Rules type has to be
// a RuleSet or derive from one, or the call to rule_properties cannot deduce its parts.
template <class Rules>
JsonValue format_rule_set(DirectiveText& text) {
  if constexpr (std::is_same_v<Rules, cd::EmptyFormatRules>) {
    return texts::object({{"type", "object"}});  // open: another kind's keys pass
  } else if constexpr (std::is_same_v<Rules, cd::GroupBoundaryFormatRules>) {
    return texts::object({{"type", "object"}, {"additionalProperties", false}});
  } else {
    auto set = closed_object(text.rule_properties(static_cast<const Rules*>(nullptr)));
    // A keyword outside the JSON Schema standard, which ordinary validators ignore. It is added
    // only to sets that list rules; the two special shapes above have no keys to order.
    set.as_object().insert("x-varno-table-keys-order", "ascending");
    return set;
  }
}

// Works like format_rule_set but has no special case for an empty set; openness is decided by the
// flag instead.
template <class Rules>
JsonValue lint_rule_set(DirectiveText& text, bool open) {
  if constexpr (std::is_same_v<Rules, cd::GroupBoundaryLintRules>) {
    return texts::object({{"type", "object"}, {"additionalProperties", false}});
  } else {
    JsonValue set = texts::object(
        {{"type", "object"}, {"properties", text.rule_properties(static_cast<const Rules*>(nullptr))}});
    // Leaving the keyword out is what opens the set, since JSON Schema allows additional
    // properties by default. In an open set a known rule is still checked against its option
    // record, while an unknown key passes.
    if (!open) set.as_object().insert("additionalProperties", false);
    set.as_object().insert("x-varno-table-keys-order", "ascending");
    return set;
  }
}

// Assembles one complete text. Content has to offer format and lint members whose value_type names
// a nested Rules type; that type selects the rule sets, while form supplies only the names and the
// openness. The keys described along the way are added to the caller's set.
template <class Content>
SchemaText value_directive_text(const TextForm& form, std::set<std::string>& documented) {
  using FormatRules = typename decltype(Content::format)::value_type::Rules;
  using LintRules = typename decltype(Content::lint)::value_type::Rules;
  DirectiveText text;
  // Refers to the rule set by name before it is defined, which is fine because nothing resolves
  // the reference while the text is being built.
  text.define("FormatOptions",
              closed_object(texts::object(
                  {{"rules", nullable_property({{"title", "Format rules"}}, form.format_rules)}})));
  text.define("LintOptions", closed_object(texts::object(
                                 {{"rules", nullable_property({{"title", "Lint rules"}}, form.lint_rules)}})));
  // The rule set is built as an argument, so its side effects on used_ are complete before define
  // stores it. This call and the next must both precede define_options_in_use.
  text.define(std::string(form.format_rules), format_rule_set<FormatRules>(text));
  text.define(std::string(form.lint_rules), lint_rule_set<LintRules>(text, form.open_lint_rules));
  text.define_options_in_use();
  documented.insert(text.documented().begin(), text.documented().end());

  JsonValue document = texts::object({
      {"$schema", std::string(kDraft07)},
      {"title", "VarnoValueDirectiveContent"},
      {"type", "object"},
      {"properties",
       texts::object({{"format", nullable_property({{"title", "Formatter options"}}, "FormatOptions")},
                      {"lint", nullable_property({{"title", "Linter options"}}, "LintOptions")}})},
      {"additionalProperties", false},
      {"definitions", text.take_definitions()},
  });
  return {std::string(form.file_name), std::move(document)};
}

}  // namespace

// Lists every text by hand, pairing a content type with its file name and definition names. Adding
// a directive kind means adding an entry here unless it shares a content type with one already
// listed. The set of documented keys is shared by all the calls, since a single text covers only
// some of the rules.
std::vector<SchemaText> value_directive_schemas() {
  std::set<std::string> documented;
  std::vector<SchemaText> out;
  out.push_back(value_directive_text<cd::GroupBoundaryDirectiveContent>(
      {"varno-group-boundary-directive.json", "GroupBoundaryFormatRules", "GroupBoundaryLintRules"}, documented));
  // One of the two texts with open lint rules, the other being the parent table's. The trailing
  // true is open_lint_rules; the remaining entries omit it and stay closed.
  out.push_back(value_directive_text<cd::KeyDirectiveContent>(
      {"varno-key-directive.json", "EmptyFormatRules", "WithCommonExtensibleLintRules", true}, documented));
  out.push_back(value_directive_text<cd::KeyTableDirectiveContent>(
      {"varno-key-table-directive.json", "WithKeyFormatRules", "WithKeyLintRules"}, documented));
  out.push_back(value_directive_text<cd::KeyArrayOfTableDirectiveContent>(
      {"varno-key-array-of-table-directive.json", "WithKeyFormatRules", "WithKeyLintRules"}, documented));
  out.push_back(value_directive_text<cd::RootTableDirectiveContent>(
      {"varno-root-table-directive.json", "WithCommonFormatRules", "WithCommonLintRules"}, documented));
  out.push_back(value_directive_text<cd::ParentTableDirectiveContent>(
      {"varno-parent-table-directive.json", "WithCommonFormatRules", "WithCommonExtensibleLintRules", true}, documented));
  out.push_back(value_directive_text<cd::TableDirectiveContent>(
      {"varno-table-directive.json", "WithCommonFormatRules", "WithCommonLintRules"}, documented));
  out.push_back(value_directive_text<cd::ArrayOfTableDirectiveContent>(
      {"varno-array-of-table-directive.json", "WithCommonFormatRules", "WithCommonLintRules"}, documented));
  out.push_back(value_directive_text<cd::ArrayDirectiveContent>(
      {"varno-array-directive.json", "WithCommonFormatRules", "WithCommonLintRules"}, documented));
  out.push_back(value_directive_text<cd::KeyArrayDirectiveContent>(
      {"varno-key-array-directive.json", "WithKeyFormatRules", "WithKeyTableLintRules"}, documented));
  // Also serves local dates, local times, local date-times and offset date-times, as the first
  // static assertion guarantees; the key form below does the same for theirs.
  out.push_back(value_directive_text<cd::BooleanDirectiveContent>(
      {"varno-boolean-directive.json", "WithCommonFormatRules", "WithCommonLintRules"}, documented));
  out.push_back(value_directive_text<cd::KeyBooleanDirectiveContent>(
      {"varno-key-boolean-directive.json", "WithKeyFormatRules", "WithKeyTableLintRules"}, documented));
  out.push_back(value_directive_text<cd::StringDirectiveContent>(
      {"varno-string-directive.json", "WithCommonFormatRules", "WithCommonLintRules"}, documented));
  out.push_back(value_directive_text<cd::KeyStringDirectiveContent>(
      {"varno-key-string-directive.json", "WithKeyFormatRules", "WithKeyTableLintRules"}, documented));
  out.push_back(value_directive_text<cd::FloatDirectiveContent>(
      {"varno-float-directive.json", "WithCommonFormatRules", "WithCommonLintRules"}, documented));
  out.push_back(value_directive_text<cd::KeyFloatDirectiveContent>(
      {"varno-key-float-directive.json", "WithKeyFormatRules", "WithKeyTableLintRules"}, documented));
  out.push_back(value_directive_text<cd::IntegerDirectiveContent>(
      {"varno-integer-directive.json", "WithCommonFormatRules", "WithCommonLintRules"}, documented));
  out.push_back(value_directive_text<cd::KeyIntegerDirectiveContent>(
      {"varno-key-integer-directive.json", "WithKeyFormatRules", "WithKeyTableLintRules"}, documented));
  // The reverse of the check in rule_doc: that one catches a field without a description, this one
  // a description without a field. It has to wait for all texts, because a rule such as
  // "float-maximum" needs to appear in only one of them to count. Together they make renaming a
  // rule in just one place an error.
  for (const auto& doc : kRuleDocs) {
    if (!documented.contains(std::string(doc.key))) {
      text_table_error("the directive rule \"" + std::string(doc.key) + "\" is in no option record");
    }
  }
  return out;
}

}  // namespace varno::schema_store::texts
