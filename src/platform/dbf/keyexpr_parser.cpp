// Key expression parser: recursive descent over the stored text, giving every node a static
// type and length; anything outside the covered language is a clear compile error.
#include "platform/dbf/keyexpr_program.h"

#include <cctype>
#include <cstring>

namespace dbf::keyexpr_detail {

namespace {

// Turns a key or FOR text into a flat node list in which operands come before the node that uses
// them. next() reads one token ahead into m_tok, and one method per precedence level, from parseOr
// down to parsePrimary, consumes tokens and hands back the index of its result node. Types,
// lengths and decimals are settled while parsing, so a mismatch stops the compile with a position.
// add() also reserves scratch bytes for text results. compileProgram runs the parser, then
// allocates the scratch buffer and copies the text literals in, since the size is known only at
// the end.
enum class Tok { End, Ident, Number, String, LParen, RParen, Comma, Plus, Minus, Star, Cmp, And, Or, Not, True, False };

// text is a view into the parsed text, so it stays valid after next() replaces the token. For a
// text literal it leaves out the quotes. cmp has a meaning only when kind is Cmp, and pos counts
// from 0.
struct Token
{
    Tok kind = Tok::End;
    std::string_view text;
    Cmp cmp = Cmp::Eq;
    size_t pos = 0;
};

// Holds views of the text and the fields and a reference to the program, so all three must outlive
// it. Methods return a Status and give the node index through out, which must not be used after a
// failure.
class Parser
{
public:
    Parser(std::string_view text, std::span<const FieldDef> fields, KeyExpr::Program &prog)
        : m_text(text), m_fields(fields), m_prog(prog)
    {
    }

    Status parse(int &root)
    {
        if (dbf::Status failed = next(); !failed.isOk())
            return failed;
        if (dbf::Status failed = parseOr(root); !failed.isOk())
            return failed;
        // A complete expression followed by more text is refused here: "A B", or the second
        // comparison in "A<B<C", which parseCmp leaves unread.
        if (m_tok.kind != Tok::End)
            return error("unexpected text");
        return {};
    }

private:
    // The position is that of the current token, counted from 1. When operands are checked the
    // lookahead has already moved on, so a type error points just behind the faulty operand; for
    // unknown names m_tok.pos is set back first.
    Status error(const std::string &what) const
    {
        return Status(Code::InvalidArgument, {},
                      "key expression \"" + std::string(m_text) + "\": " + what + " at position " +
                          std::to_string(m_tok.pos + 1));
    }

    // Replaces m_tok and moves m_pos behind it. At the end of the text the token stays Tok::End,
    // and further calls give End again. Numbers are tested before the dot words so that ".5" is
    // read as a number.
    Status next()
    {
        size_t i = m_pos;
        while (i < m_text.size() && (m_text[i] == ' ' || m_text[i] == '\t'))
            ++i;
        m_tok = Token{};
        m_tok.pos = i;
        if (i >= m_text.size()) {
            m_pos = i;
            return {};
        }
        const char c = m_text[i];
        auto single = [&](Tok kind) {
            m_tok.kind = kind;
            m_tok.text = m_text.substr(i, 1);
            m_pos = i + 1;
            return Status{};
        };
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            size_t j = i;
            // The cast keeps bytes above 127 from reaching isalnum as negative values, for which
            // its behaviour is undefined.
            while (j < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[j])) || m_text[j] == '_'))
                ++j;
            m_tok.kind = Tok::Ident;
            m_tok.text = m_text.substr(i, j - i);
            m_pos = j;
            return {};
        }
        if (isDigit(static_cast<uint8_t>(c)) || (c == '.' && i + 1 < m_text.size() && isDigit(m_text[i + 1]))) {
            size_t j = i;
            while (j < m_text.size() && isDigit(static_cast<uint8_t>(m_text[j])))
                ++j;
            // A point belongs to the number only if a digit follows. In "N=1.AND.L" the number is
            // "1" and ".AND." remains an operator, while "1.25" is taken whole. For ".5" the loop
            // above reads nothing and the point is taken here.
            if (j < m_text.size() && m_text[j] == '.' && j + 1 < m_text.size() && isDigit(m_text[j + 1])) {
                ++j;
                while (j < m_text.size() && isDigit(static_cast<uint8_t>(m_text[j])))
                    ++j;
            }
            m_tok.kind = Tok::Number;
            m_tok.text = m_text.substr(i, j - i);
            m_pos = j;
            return {};
        }
        if (c == '"' || c == '\'') {
            // The literal ends at the next quote of the same kind, so the other kind may stand
            // inside it, as in "a'b". There is no escape for the enclosing quote.
            const size_t end = m_text.find(c, i + 1);
            if (end == std::string_view::npos)
                return error("unterminated text literal");
            m_tok.kind = Tok::String;
            m_tok.text = m_text.substr(i + 1, end - i - 1);
            m_pos = end + 1;
            return {};
        }
        if (c == '.') {
            // The word reaches to the next point and is compared without case, so ".and." works.
            // Blanks between the points are not skipped: ". AND ." is an unknown operator.
            const size_t end = m_text.find('.', i + 1);
            if (end != std::string_view::npos) {
                const std::string_view word = m_text.substr(i + 1, end - i - 1);
                Tok kind = Tok::End;
                if (equalsNoCase(word, "AND"))
                    kind = Tok::And;
                else if (equalsNoCase(word, "OR"))
                    kind = Tok::Or;
                else if (equalsNoCase(word, "NOT"))
                    kind = Tok::Not;
                else if (equalsNoCase(word, "T") || equalsNoCase(word, "Y"))
                    kind = Tok::True;
                else if (equalsNoCase(word, "F") || equalsNoCase(word, "N"))
                    kind = Tok::False;
                if (kind != Tok::End) {
                    m_tok.kind = kind;
                    m_tok.text = m_text.substr(i, end - i + 1);
                    m_pos = end + 1;
                    return {};
                }
            }
            return error("unknown operator");
        }
        // Looks one character ahead and is false at the end of the text. Two-character operators
        // are tried first, or "<=" would split into "<" and a stray "=".
        auto two = [&](char second) { return i + 1 < m_text.size() && m_text[i + 1] == second; };
        auto cmp = [&](Cmp kind, size_t len) {
            m_tok.kind = Tok::Cmp;
            m_tok.cmp = kind;
            m_tok.text = m_text.substr(i, len);
            m_pos = i + len;
            return Status{};
        };
        switch (c) {
        case '(':
            return single(Tok::LParen);
        case ')':
            return single(Tok::RParen);
        case ',':
            return single(Tok::Comma);
        case '+':
            return single(Tok::Plus);
        case '-':
            return single(Tok::Minus);
        case '*':
            return single(Tok::Star);
        case '=':
            return two('=') ? cmp(Cmp::ExactEq, 2) : cmp(Cmp::Eq, 1);
        case '#':
            return cmp(Cmp::Ne, 1);
        // A lone '!' gives the same token as .NOT., while "!=" joins '#' and "<>" as Cmp::Ne.
        case '!':
            return two('=') ? cmp(Cmp::Ne, 2) : single(Tok::Not);
        case '<':
            if (two('>'))
                return cmp(Cmp::Ne, 2);
            return two('=') ? cmp(Cmp::Le, 2) : cmp(Cmp::Lt, 1);
        case '>':
            return two('=') ? cmp(Cmp::Ge, 2) : cmp(Cmp::Gt, 1);
        default:
            break;
        }
        return error(std::string("unknown character '") + c + "'");
    }

    // Text results get their own scratch range, except FieldC, whose offset already is the field's
    // place in the record, and Left, which gets none. For Upper(Name)+Upper(Vorname) with fields
    // of 20 and 15 bytes the ranges start at 0, 20 and 35, and m_scratch ends at 70. The push can
    // move the vector, so a reference from at() must not be used after add().
    int add(Node node)
    {
        if (node.type == 'C' && node.op != Op::FieldC && node.op != Op::Left) {
            node.offset = m_scratch;
            m_scratch += node.len;
        }
        m_prog.nodes.push_back(node);
        return static_cast<int>(m_prog.nodes.size() - 1);
    }
    const Node &at(int i) const { return m_prog.nodes[static_cast<size_t>(i)]; }

    // Checks the current token and steps past it, so on success the token behind it is current.
    Status expect(Tok kind, const char *what)
    {
        if (m_tok.kind != kind)
            return error(std::string("expected ") + what);
        return next();
    }

    // The loosest level. It folds to the left by writing each new node back into out: "A .OR. B
    // .OR. C" becomes Or(Or(A,B),C). As .AND. is read one level down, "A .OR. B .AND. C" groups B
    // with C.
    Status parseOr(int &out)
    {
        if (dbf::Status failed = parseAnd(out); !failed.isOk())
            return failed;
        while (m_tok.kind == Tok::Or) {
            if (dbf::Status failed = next(); !failed.isOk())
                return failed;
            int rhs;
            if (dbf::Status failed = parseAnd(rhs); !failed.isOk())
                return failed;
            if (dbf::Status failed = logical(out, rhs, Op::Or); !failed.isOk())
                return failed;
        }
        return {};
    }
    Status parseAnd(int &out)
    {
        if (dbf::Status failed = parseNot(out); !failed.isOk())
            return failed;
        while (m_tok.kind == Tok::And) {
            if (dbf::Status failed = next(); !failed.isOk())
                return failed;
            int rhs;
            if (dbf::Status failed = parseNot(rhs); !failed.isOk())
                return failed;
            if (dbf::Status failed = logical(out, rhs, Op::And); !failed.isOk())
                return failed;
        }
        return {};
    }
    // out is both the left operand and the result, so its old index has to go into n.a before
    // add() gives the new one.
    Status logical(int &out, int rhs, Op op)
    {
        if (at(out).type != 'L' || at(rhs).type != 'L')
            return error("logical operator needs logical values");
        Node n;
        n.op = op;
        n.type = 'L';
        n.a = out;
        n.b = rhs;
        out = add(n);
        return {};
    }
    // Sits above the comparisons, so ".NOT. A=B" negates the whole comparison, whereas ".NOT. A
    // .AND. B" negates only A. The call to itself takes repeated negations.
    Status parseNot(int &out)
    {
        if (m_tok.kind == Tok::Not) {
            if (dbf::Status failed = next(); !failed.isOk())
                return failed;
            int arg;
            if (dbf::Status failed = parseNot(arg); !failed.isOk())
                return failed;
            if (at(arg).type != 'L')
                return error(".NOT. needs a logical value");
            Node n;
            n.op = Op::Not;
            n.type = 'L';
            n.a = arg;
            out = add(n);
            return {};
        }
        return parseCmp(out);
    }
    // Takes at most one comparison. Without an operator the operand passes through with its type
    // unchanged, which is how texts, numbers and dates reach the root of a key expression.
    Status parseCmp(int &out)
    {
        if (dbf::Status failed = parseAdd(out); !failed.isOk())
            return failed;
        if (m_tok.kind != Tok::Cmp)
            return {};
        const Cmp cmp = m_tok.cmp;
        if (dbf::Status failed = next(); !failed.isOk())
            return failed;
        int rhs;
        if (dbf::Status failed = parseAdd(rhs); !failed.isOk())
            return failed;
        const char ta = at(out).type, tb = at(rhs).type;
        // Nothing is converted: a date against a text literal is refused unless DtoS() or DtoC()
        // turns the date into text.
        if (ta != tb)
            return error("comparison of different types");
        Node n;
        n.type = 'L';
        n.cmp = cmp;
        n.a = out;
        n.b = rhs;
        // Numbers and dates share CmpN; only texts and logical values have an operation of their
        // own.
        if (ta == 'C')
            n.op = Op::CmpC;
        else if (ta == 'L') {
            if (cmp != Cmp::Eq && cmp != Cmp::ExactEq && cmp != Cmp::Ne)
                return error("logical values are only compared for equality");
            n.op = Op::CmpL;
        } else
            n.op = Op::CmpN;
        out = add(n);
        return {};
    }
    Status parseAdd(int &out)
    {
        if (dbf::Status failed = parseMul(out); !failed.isOk())
            return failed;
        while (m_tok.kind == Tok::Plus || m_tok.kind == Tok::Minus) {
            const bool plus = m_tok.kind == Tok::Plus;
            if (dbf::Status failed = next(); !failed.isOk())
                return failed;
            int rhs;
            if (dbf::Status failed = parseMul(rhs); !failed.isOk())
                return failed;
            // These references point into the node vector, so they are read only before add(),
            // which may reallocate it.
            const Node &l = at(out), &r = at(rhs);
            Node n;
            n.a = out;
            n.b = rhs;
            if (plus && l.type == 'C' && r.type == 'C') {
                n.op = Op::Concat;
                n.type = 'C';
                n.len = l.len + r.len;
                // Concat is the one operation that makes a text longer than its operands, so the
                // sum is checked here: 200 + 40 bytes pass, 200 + 41 do not.
                if (n.len > kMaxTextLength)
                    return error("key longer than 240 characters");
            } else if (l.type == 'N' && r.type == 'N') {
                n.op = plus ? Op::Add : Op::Sub;
                n.type = 'N';
                // A sum keeps the decimals of the more precise operand: 0.5+0.25 gets 2. Str()
                // without a width relies on this count.
                n.dec = std::max(l.dec, r.dec);
            } else {
                return error(plus ? "'+' needs two texts or two numbers" : "'-' needs two numbers");
            }
            out = add(n);
        }
        return {};
    }
    Status parseMul(int &out)
    {
        if (dbf::Status failed = parseUnary(out); !failed.isOk())
            return failed;
        while (m_tok.kind == Tok::Star) {
            if (dbf::Status failed = next(); !failed.isOk())
                return failed;
            int rhs;
            if (dbf::Status failed = parseUnary(rhs); !failed.isOk())
                return failed;
            if (at(out).type != 'N' || at(rhs).type != 'N')
                return error("'*' needs two numbers");
            Node n;
            n.op = Op::Mul;
            n.type = 'N';
            // The decimals add up, as in written multiplication: 1.5*0.25 gets 1+2=3, enough for
            // 0.375.
            n.dec = at(out).dec + at(rhs).dec;
            n.a = out;
            n.b = rhs;
            out = add(n);
        }
        return {};
    }
    // A sign binds tighter than '*', so "-A*B" is (-A)*B, and "A--1" subtracts a negated 1. A plus
    // sign is checked for type but leaves no node.
    Status parseUnary(int &out)
    {
        if (m_tok.kind == Tok::Minus || m_tok.kind == Tok::Plus) {
            const bool minus = m_tok.kind == Tok::Minus;
            if (dbf::Status failed = next(); !failed.isOk())
                return failed;
            if (dbf::Status failed = parseUnary(out); !failed.isOk())
                return failed;
            if (at(out).type != 'N')
                return error("sign needs a number");
            if (minus) {
                Node n;
                n.op = Op::Neg;
                n.type = 'N';
                n.dec = at(out).dec;
                n.a = out;
                out = add(n);
            }
            return {};
        }
        return parsePrimary(out);
    }

    Status parsePrimary(int &out)
    {
        // A copy, because next() overwrites m_tok while the name or literal is still needed.
        const Token tok = m_tok;
        switch (tok.kind) {
        case Tok::Number: {
            Node n;
            n.op = Op::LitN;
            n.type = 'N';
            n.number =
                parseNumber(reinterpret_cast<const uint8_t *>(tok.text.data()), static_cast<int>(tok.text.size()));
            const size_t dot = tok.text.find('.');
            // Counts the digits behind the point: "1.50" has size 4 and its point at index 1, so
            // 4-1-1=2. Trailing zeros count.
            n.dec = dot == std::string_view::npos ? 0 : static_cast<int>(tok.text.size() - dot - 1);
            out = add(n);
            return next();
        }
        case Tok::String: {
            if (tok.text.size() > static_cast<size_t>(kMaxTextLength))
                return error("text literal too long");
            Node n;
            n.op = Op::LitC;
            n.type = 'C';
            n.len = static_cast<int>(tok.text.size());
            out = add(n);
            // The scratch buffer does not exist yet, so the bytes wait here with their node index
            // until compileProgram copies them.
            m_literals.emplace_back(out, std::string(tok.text));
            return next();
        }
        case Tok::True:
        case Tok::False: {
            Node n;
            n.op = Op::LitL;
            n.type = 'L';
            n.number = tok.kind == Tok::True ? 1 : 0;
            out = add(n);
            return next();
        }
        case Tok::LParen:
            if (dbf::Status failed = next(); !failed.isOk())
                return failed;
            // Parentheses restart at the loosest level and add no node, so the count in
            // "Left(Name,(5))" is still seen as a plain literal.
            if (dbf::Status failed = parseOr(out); !failed.isOk())
                return failed;
            return expect(Tok::RParen, "')'");
        case Tok::Ident:
            break;
        default:
            return error(tok.kind == Tok::End ? "expression ends early" : "unexpected '" + std::string(tok.text) + "'");
        }
        if (dbf::Status failed = next(); !failed.isOk())
            return failed;
        // Only the parenthesis tells a call from a field, so a field may bear a function's name:
        // "Day" is a field, "Day(D)" a call. Blanks before the parenthesis do not matter.
        if (m_tok.kind == Tok::LParen)
            return parseCall(tok, out);
        return parseField(tok, out);
    }

    // The full name is searched through all fields before the shortened one, so "Bestellnummer"
    // finds a field "Bestellnum" only if no field has the longer name. With duplicate names the
    // first field wins.
    Status parseField(const Token &tok, int &out)
    {
        const FieldDef *found = nullptr;
        for (const FieldDef &f : m_fields)
            if (equalsNoCase(f.name, tok.text)) {
                found = &f;
                break;
            }
        if (!found && tok.text.size() > static_cast<size_t>(kSignificantNameLength)) {
            // xBase keeps ten significant characters of a field name.
            const std::string_view cut = tok.text.substr(0, kSignificantNameLength);
            for (const FieldDef &f : m_fields)
                if (equalsNoCase(f.name, cut)) {
                    found = &f;
                    break;
                }
        }
        if (!found) {
            m_tok.pos = tok.pos;
            return error("unknown field " + std::string(tok.text));
        }
        Node n;
        n.offset = found->offset;
        // For a number field this is its width in the record, which Str() takes over when it is
        // given no width.
        n.len = found->length;
        n.dec = found->decimals;
        switch (found->type) {
        case 'C':
            n.op = Op::FieldC;
            n.type = 'C';
            break;
        case 'N':
        case 'F':
            n.op = Op::FieldN;
            n.type = 'N';
            break;
        case 'I':
            n.op = Op::FieldI;
            n.type = 'N';
            // Decimals from the field definition are dropped for this type, so Str() without a
            // width gives ten places and no point.
            n.dec = 0;
            n.isIntegerField = true;
            break;
        case 'D':
            n.op = Op::FieldD;
            n.type = 'D';
            break;
        case 'L':
            n.op = Op::FieldL;
            n.type = 'L';
            break;
        default:
            m_tok.pos = tok.pos;
            return error("field " + found->name + " of type " + std::string(1, found->type) + " cannot be keyed");
        }
        // Refused even inside Left(), which would shorten the text, because the field node is
        // built before the call is looked at.
        if (n.type == 'C' && n.len > kMaxTextLength)
            return error("field " + found->name + " is longer than a key can be");
        out = add(n);
        return {};
    }

    // Entered with '(' as the current token and left with the one behind ')'. Arguments are full
    // expressions, conditions included. A comma must be followed by another argument: in
    // "Left(A,)" parsePrimary meets the ')' and reports it.
    Status parseArgs(std::vector<int> &args)
    {
        if (dbf::Status failed = next(); !failed.isOk())
            return failed; // '('
        if (m_tok.kind == Tok::RParen)
            return next();
        for (;;) {
            int arg;
            if (dbf::Status failed = parseOr(arg); !failed.isOk())
                return failed;
            args.push_back(arg);
            if (m_tok.kind == Tok::Comma) {
                if (dbf::Status failed = next(); !failed.isOk())
                    return failed;
                continue;
            }
            return expect(Tok::RParen, "')' or ','");
        }
    }

    // A whole-number literal argument (Str width, Left count).
    Status literalInt(int node, int lo, int hi, int &value, const char *what)
    {
        const Node &n = at(node);
        // The value shapes the node at compile time, so it must be a literal. "5.0" fails because
        // its dec is 1, and "-5" because the sign makes it a Neg node. The range test comes before
        // the cast, which therefore cannot overflow.
        if (n.op != Op::LitN || n.dec != 0 || n.number < lo || n.number > hi)
            return error(std::string(what) + " must be a whole number literal from " + std::to_string(lo) + " to " +
                         std::to_string(hi));
        value = static_cast<int>(n.number);
        return {};
    }

    // Arguments are parsed before the name is looked up, so their nodes precede the call's node,
    // and a fault inside them is reported before an unknown function. Names must match in full,
    // apart from case.
    Status parseCall(const Token &name, int &out)
    {
        std::vector<int> args;
        if (dbf::Status failed = parseArgs(args); !failed.isOk())
            return failed;
        const std::string_view f = name.text;
        auto arity = [&](size_t lo, size_t hi) -> Status {
            if (args.size() < lo || args.size() > hi)
                return error(std::string(f) + "() has the wrong number of arguments");
            return {};
        };
        auto argType = [&](size_t i, char type) -> Status {
            if (at(args[i]).type != type)
                return error(std::string(f) + "() argument " + std::to_string(i + 1) + " must be of type " +
                             std::string(1, type));
            return {};
        };
        Node n;
        if (equalsNoCase(f, "UPPER")) {
            if (dbf::Status failed = arity(1, 1); !failed.isOk())
                return failed;
            if (dbf::Status failed = argType(0, 'C'); !failed.isOk())
                return failed;
            n.op = Op::Upper;
            n.type = 'C';
            n.len = at(args[0]).len;
        } else if (equalsNoCase(f, "LEFT")) {
            if (dbf::Status failed = arity(2, 2); !failed.isOk())
                return failed;
            if (dbf::Status failed = argType(0, 'C'); !failed.isOk())
                return failed;
            int count;
            if (dbf::Status failed = literalInt(args[1], 0, kMaxTextLength, count, "Left() count"); !failed.isOk())
                return failed;
            n.op = Op::Left;
            n.type = 'C';
            // A count beyond the text is cut to its length: Left(A,30) on a 20-byte field gives
            // 20. A count of 0 gives an empty text.
            n.len = std::min(count, at(args[0]).len);
        } else if (equalsNoCase(f, "DTOC") || equalsNoCase(f, "DTOS")) {
            if (dbf::Status failed = arity(1, 1); !failed.isOk())
                return failed;
            if (dbf::Status failed = argType(0, 'D'); !failed.isOk())
                return failed;
            const bool dtoc = equalsNoCase(f, "DTOC");
            n.op = dtoc ? Op::DtoC : Op::DtoS;
            n.type = 'C';
            // dd.mm.yyyy takes 10 bytes, yyyymmdd takes 8.
            n.len = dtoc ? 10 : 8;
        } else if (equalsNoCase(f, "STR")) {
            if (dbf::Status failed = arity(1, 3); !failed.isOk())
                return failed;
            if (dbf::Status failed = argType(0, 'N'); !failed.isOk())
                return failed;
            // Without a width a numeric field keeps its own width and decimals; any other number
            // gets ten places before the point (and its decimals after it).
            const Node &arg = at(args[0]);
            // A width without decimals means none: Str(n,8) has 0 places. With n alone, a field of
            // length 8 and 2 decimals gives width 8 and 2 places, while a computed number with 2
            // decimals gets 10+2+1=13.
            n.places = args.size() >= 2 ? 0 : arg.dec;
            n.width = arg.op == Op::FieldN ? arg.len : kDefaultStrWidth + (n.places > 0 ? n.places + 1 : 0);
            if (args.size() >= 2) {
                if (dbf::Status failed = literalInt(args[1], 1, kMaxTextLength, n.width, "Str() width"); !failed.isOk())
                    return failed;
            }
            if (args.size() == 3) {
                if (dbf::Status failed = literalInt(args[2], 0, 18, n.places, "Str() decimals"); !failed.isOk())
                    return failed;
            }
            // Room must stay for the point and one digit before it. Str(n,5,4) would need 6, so
            // places drops to 3; with a width of 1 the max gives 0 rather than -1.
            if (n.places > 0 && n.places + 2 > n.width)
                n.places = std::max(0, n.width - 2);
            n.op = Op::Str;
            n.type = 'C';
            n.len = n.width;
        } else if (equalsNoCase(f, "VAL")) {
            if (dbf::Status failed = arity(1, 1); !failed.isOk())
                return failed;
            if (dbf::Status failed = argType(0, 'C'); !failed.isOk())
                return failed;
            n.op = Op::Val;
            // dec stays 0, so Str(Val(A)) is ten wide without decimals, even where the text holds
            // a fraction.
            n.type = 'N';
        } else if (equalsNoCase(f, "MONTH") || equalsNoCase(f, "DAY")) {
            if (dbf::Status failed = arity(1, 1); !failed.isOk())
                return failed;
            if (dbf::Status failed = argType(0, 'D'); !failed.isOk())
                return failed;
            n.op = equalsNoCase(f, "MONTH") ? Op::Month : Op::Day;
            n.type = 'N';
        } else if (equalsNoCase(f, "DELETED")) {
            if (dbf::Status failed = arity(0, 0); !failed.isOk())
                return failed;
            n.op = Op::Deleted;
            n.type = 'L';
        } else {
            m_tok.pos = name.pos;
            return error("unknown function " + std::string(f) + "()");
        }
        // Only the first argument is linked. The literals of Str() and Left() are already in
        // width, places and len, and their nodes stay in the list unreferenced. -1 stands for the
        // empty argument list of Deleted().
        n.a = args.empty() ? -1 : args[0];
        out = add(n);
        return {};
    }

public:
    // Final only after parse() has succeeded, when each text node has received its range.
    int scratchSize() const { return m_scratch; }
    const std::vector<std::pair<int, std::string>> &literals() const { return m_literals; }

private:
    std::string_view m_text;
    std::span<const FieldDef> m_fields;
    KeyExpr::Program &m_prog;
    // Index of the first character not yet read; the current token lies before it.
    size_t m_pos = 0;
    Token m_tok;
    int m_scratch = 0;
    std::vector<std::pair<int, std::string>> m_literals;
};

} // namespace

// On failure the half-built program goes away with its unique_ptr and only the status is returned.
// On success type and keyLength still hold their defaults.
Result<std::unique_ptr<KeyExpr::Program>> compileProgram(std::string_view text, std::span<const FieldDef> fields)
{
    auto prog = std::make_unique<KeyExpr::Program>();
    prog->text = std::string(text);
    Parser parser(text, fields, *prog);
    int root = -1;
    Status st = parser.parse(root);
    if (!st)
        return st;
    prog->root = root;
    // One byte more than reserved, so the buffer is not empty even when no node needs scratch
    // space.
    prog->scratch.assign(static_cast<size_t>(parser.scratchSize()) + 1, 0);
    // Each literal is written once, into the range add() gave its node. Ranges do not overlap, so
    // no other node owns these bytes.
    for (const auto &[node, literal] : parser.literals())
        std::memcpy(prog->scratch.data() + prog->nodes[static_cast<size_t>(node)].offset, literal.data(),
                    literal.size());
    return prog;
}

} // namespace dbf::keyexpr_detail
