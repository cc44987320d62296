// A small SQL lexer and the few questions the engine asks of a statement.
#include "platform/database/sqltext.h"

namespace {

bool IsWordStart(QChar c) { return c.isLetter() || c == u'_'; }
// A word starts with a letter or underscore but may also contain digits and '$'.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Only Word tokens match, so a quoted "FROM" is a QuotedName and is never taken as the keyword.
bool Is(const SqlToken& t, const char* word) {
  return t.Kind == SqlTokenKind::Word && t.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsName(const SqlToken& t) { return t.Kind == SqlTokenKind::Word || t.Kind == SqlTokenKind::QuotedName; }

// The tokens that matter: no spaces or comments.
std::vector<SqlToken> Significant(const QString& sql) {
  std::vector<SqlToken> out;
  for (SqlToken& t : TokenizeSql(sql))
    if (t.Kind != SqlTokenKind::Space && t.Kind != SqlTokenKind::Comment) out.push_back(std::move(t));
  return out;
}

// Words that end a FROM list or cannot be a table's alias.
bool IsClauseWord(const SqlToken& t) {
  // Besides words that end a FROM list, the list holds words such as AS, NOT and INDEXED that must
  // never be taken as a table name or an alias.
  static const char* const words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "UNION", "INTERSECT",
                                      "EXCEPT", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL",
                                      "OUTER", "ON", "USING", "WINDOW", "SET", "VALUES", "SELECT", "OFFSET",
                                      "RETURNING", "DEFAULT", "INDEXED", "NOT", "AS"};
  for (const char* w : words)
    if (Is(t, w)) return true;
  return false;
}

}  // namespace

std::vector<SqlToken> TokenizeSql(const QString& sql) {
  std::vector<SqlToken> tokens;
  const int n = int(sql.size());
  int i = 0;
  auto add = [&](SqlTokenKind kind, int start, int end, QString text) {
    tokens.push_back({kind, start, end - start, std::move(text)});
  };
  while (i < n) {
    const int start = i;
    const QChar c = sql[i];
    if (c.isSpace()) {
      while (i < n && sql[i].isSpace()) ++i;
      add(SqlTokenKind::Space, start, i, QString());
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
      add(SqlTokenKind::Comment, start, i, QString());
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      int end = sql.indexOf(QStringLiteral("*/"), i + 2);
      // An unclosed block comment runs to the end of the text.
      i = end < 0 ? n : end + 2;
      add(SqlTokenKind::Comment, start, i, QString());
    } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      // Quotes close on their own kind; a doubled quote stands for itself.
      const QChar close = c == u'[' ? QChar(u']') : c;
      QString text;
      ++i;
      while (i < n) {
        if (sql[i] == close) {
          // A doubled quote inside the same kind of quote stands for one quote: 'it''s' gives the
          // text it's. A bracketed name has no such escape.
          if (close != u']' && i + 1 < n && sql[i + 1] == close) {
            text += close;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += sql[i++];
      }
      // Single quotes make a String; double quotes, backticks and brackets make a QuotedName.
      add(c == u'\'' ? SqlTokenKind::String : SqlTokenKind::QuotedName, start, i, text);
    } else if (c == u':' && i + 1 < n && IsWordStart(sql[i + 1]) && (i == 0 || sql[i - 1] != u':')) {
      ++i;
      while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_')) ++i;
      add(SqlTokenKind::Param, start, i, sql.mid(start + 1, i - start - 1));
    } else if (IsWordStart(c)) {
      while (i < n && IsWordChar(sql[i])) ++i;
      add(SqlTokenKind::Word, start, i, sql.mid(start, i - start));
    } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
      while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'.')) ++i;
      add(SqlTokenKind::Number, start, i, sql.mid(start, i - start));
    } else {
      ++i;
      add(SqlTokenKind::Symbol, start, i, QString(c));
    }
  }
  return tokens;
}

QStringList SqlParamNames(const QString& sql) {
  QStringList names;
  for (const SqlToken& t : TokenizeSql(sql))
    if (t.Kind == SqlTokenKind::Param && !names.contains(t.Text, Qt::CaseInsensitive)) names << t.Text;
  return names;
}

QString BindableSql(const QString& sql, const QStringList& names) {
  QString out;
  int copied = 0;
  for (const SqlToken& t : TokenizeSql(sql)) {
    if (t.Kind != SqlTokenKind::Param) continue;
    out += sql.mid(copied, t.Start - copied);
    // An exact match is tried first, then one that ignores case. With names ["Id", "name"],
    // ":NAME" becomes "?2".
    int place = int(names.indexOf(t.Text));
    for (int i = 0; place < 0 && i < names.size(); ++i)
      if (names[i].compare(t.Text, Qt::CaseInsensitive) == 0) place = i;
    out += QStringLiteral("?%1").arg(place + 1);
    // The text between parameters is copied as written, so colons inside strings and comments stay
    // untouched.
    copied = t.Start + t.Length;
  }
  return out + sql.mid(copied);
}

QStringList SqlTableNames(const QString& sql) {
  const std::vector<SqlToken> tokens = Significant(sql);
  QStringList names;
  // Per depth of parentheses: inside a FROM list, where a comma starts another table.
  std::vector<bool> inFrom{false};
  bool expectTable = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const SqlToken& t = tokens[i];
    // After "FROM (" a subquery follows, not a table name.
    if (t.Kind == SqlTokenKind::Symbol && t.Text == u"(") {
      inFrom.push_back(false);
      expectTable = false;
      continue;
    }
    if (t.Kind == SqlTokenKind::Symbol && t.Text == u")") {
      // The outermost level is never popped, even for an unmatched ')'.
      if (inFrom.size() > 1) inFrom.pop_back();
      continue;
    }
    if (expectTable && IsName(t)) {
      // "schema.table" is left to SQLite: the engine's tables have no schema.
      bool qualified = i + 1 < tokens.size() && tokens[i + 1].Kind == SqlTokenKind::Symbol && tokens[i + 1].Text == u".";
      // A qualified name, a clause word or a name already found is not added.
      if (!qualified && !(t.Kind == SqlTokenKind::Word && IsClauseWord(t)) && !names.contains(t.Text, Qt::CaseInsensitive))
        names << t.Text;
      expectTable = false;
      continue;
    }
    expectTable = false;
    if (Is(t, "FROM")) {
      inFrom.back() = true;
      expectTable = true;
    } else if (Is(t, "JOIN") || Is(t, "INTO") || Is(t, "UPDATE")) {
      expectTable = true;
    } else if (t.Kind == SqlTokenKind::Word && IsClauseWord(t) && !Is(t, "AS")) {
      inFrom.back() = false;
    } else if (t.Kind == SqlTokenKind::Symbol && t.Text == u"," && inFrom.back()) {
      expectTable = true;
    }
  }
  return names;
}

bool SqlIsSelect(const QString& sql) {
  for (const SqlToken& t : TokenizeSql(sql)) {
    if (t.Kind == SqlTokenKind::Space || t.Kind == SqlTokenKind::Comment) continue;
    // Leading parentheses are skipped, so "(SELECT ...)" counts as a select.
    if (t.Kind == SqlTokenKind::Symbol && t.Text == u"(") continue;
    return Is(t, "SELECT") || Is(t, "WITH");
  }
  return false;
}

SqlSingleTable AnalyseSingleTableSelect(const QString& sql) {
  SqlSingleTable result;
  const std::vector<SqlToken> tokens = Significant(sql);
  if (tokens.empty() || !Is(tokens[0], "SELECT")) return result;
  size_t i = 1;
  if (i < tokens.size() && Is(tokens[i], "DISTINCT")) return result;
  if (i < tokens.size() && Is(tokens[i], "ALL")) ++i;
  // For "SELECT ALL a FROM t", SelectEnd is the position just after ALL.
  result.SelectEnd = tokens[i - 1].Start + tokens[i - 1].Length;
  static const char* const aggregates[] = {"COUNT", "SUM", "AVG", "MIN", "MAX", "TOTAL", "GROUP_CONCAT"};
  int depth = 0;
  size_t from = 0;
  for (; i < tokens.size(); ++i) {
    const SqlToken& t = tokens[i];
    if (t.Kind == SqlTokenKind::Symbol && t.Text == u"(") ++depth;
    if (t.Kind == SqlTokenKind::Symbol && t.Text == u")") --depth;
    // Only the top level counts, so a FROM or an aggregate inside a subquery is ignored.
    if (depth != 0) continue;
    if (Is(t, "FROM")) {
      from = i;
      break;
    }
    for (const char* a : aggregates)
      if (Is(t, a) && i + 1 < tokens.size() && tokens[i + 1].Text == u"(") return result;
  }
  // Index 0 is always SELECT, so a from of 0 means no top-level FROM was found.
  if (from == 0 || from + 1 >= tokens.size() || !IsName(tokens[from + 1])) return result;
  result.Table = tokens[from + 1].Text;
  result.Reference = result.Table;
  i = from + 2;
  // A schema-qualified table is not live, though Table is already set.
  if (i < tokens.size() && tokens[i].Kind == SqlTokenKind::Symbol && tokens[i].Text == u".") return result;
  if (i < tokens.size() && Is(tokens[i], "AS")) ++i;
  // For "FROM orders o WHERE ...", the Reference becomes "o"; a clause word right after the table
  // is not taken as an alias.
  if (i < tokens.size() && IsName(tokens[i]) && !(tokens[i].Kind == SqlTokenKind::Word && IsClauseWord(tokens[i]))) {
    result.Reference = tokens[i].Text;
    ++i;
  }
  depth = 0;
  for (; i < tokens.size(); ++i) {
    const SqlToken& t = tokens[i];
    if (t.Kind == SqlTokenKind::Symbol && t.Text == u"(") ++depth;
    if (t.Kind == SqlTokenKind::Symbol && t.Text == u")") --depth;
    if (depth != 0) continue;
    // A top-level comma after the table means a second table.
    if (t.Kind == SqlTokenKind::Symbol && t.Text == u",") return result;
    for (const char* w : {"JOIN", "GROUP", "HAVING", "UNION", "INTERSECT", "EXCEPT", "WINDOW"})
      if (Is(t, w)) return result;
  }
  result.Live = true;
  return result;
}
