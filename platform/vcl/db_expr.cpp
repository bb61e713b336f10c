// Filter and aggregate expressions: parsed once into a tree, evaluated on stored rows.
//   expr   := or ; or := and {OR and} ; and := not {AND not} ; not := NOT not | cmp
//   cmp    := sum [(= | <> | < | > | <= | >=) sum | IS [NOT] NULL]
//   sum    := term {(+|-) term} ; term := unary {(*|/) unary} ; unary := - unary | primary
//   primary:= number | 'text' | TRUE | FALSE | NULL | field | [field] | ( expr ) | agg ( field | * )
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/sys/datetime.h"
#include "platform/vcl/db_core.h"

namespace vcl_detail {

namespace {

// Turns the text of a filter or an aggregate expression into a tree of nodes and works that tree
// out against stored rows. ParseExpression drives a recursive descent parser that looks one token
// ahead and binds field names to slot numbers of the layout, so a tree fits only rows of that
// layout. Evaluator::Eval gives the value of a node and TruthOf the truth of a condition; the two
// call each other, and TruthOf holds the logic of and, or and not. EvalAggregate runs the
// aggregate calls over a list of rows and then computes the arithmetic around them.
enum Tok { tEnd, tNum, tStr, tIdent, tOp, tLParen, tRParen };

// Deeper expressions are refused, so that neither parsing nor evaluating them can run out of stack.
constexpr int kMaxNesting = 200;   // parentheses, not and unary minus inside one another
constexpr int kMaxDepth = 2000;    // operators in a chain such as "a = 1 or a = 2 or ..."

// Each grammar method expects its first token already in tok and val, and returns with the first
// token it did not use there. text and L are references, so both must outlive the parser.
struct Parser {
    const AnsiString& text;
    const Layout& L;
    bool aggregates;
    size_t p = 0;
    Tok tok = tEnd;
    std::string val;
    int nesting = 0;

    // Holds one level of nesting while it is alive, so the count falls again on every way out of a
    // method. If the constructor throws, the destructor does not run and the count stays one too
    // high, which is harmless because Fail ends the parse.
    struct Nest {
        Parser& ps;
        explicit Nest(Parser& p) : ps(p) {
            if (++ps.nesting > kMaxNesting) ps.Fail("expression nested too deeply");
        }
        ~Nest() { --ps.nesting; }
    };

    [[noreturn]] void Fail(const AnsiString& what) const {
        // a long text is shown by its start only
        AnsiString shown = text.Length() > 200 ? text.SubString(1, 200) + "..." : text;
        throw EDatabaseError("Error in filter expression: " + what + " (" + shown + ")");
    }

    // Reads the token at p into tok and val and leaves p just behind it. For text, val holds the
    // content without its quotes; for parentheses and the end it stays empty.
    void Next() {
        const std::string& s = text.str();
        while (p < s.size() && static_cast<unsigned char>(s[p]) <= ' ') ++p;
        val.clear();
        if (p >= s.size()) { tok = tEnd; return; }
        char c = s[p];
        // A number may start with a point, as in ".5", but has no sign and no exponent: "1e5"
        // gives the number 1 and then the name e5, which the parser refuses. The casts to unsigned
        // char are needed because the ctype functions are undefined for negative values.
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && p + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[p + 1])))) {
            while (p < s.size() && (std::isdigit(static_cast<unsigned char>(s[p])) || s[p] == '.')) val += s[p++];
            if (std::count(val.begin(), val.end(), '.') > 1) Fail("'" + AnsiString(val) + "' is not a number");
            tok = tNum;
        } else if (c == '\'' || c == '"') {
            char q = c;
            ++p;
            for (;;) {
                if (p >= s.size()) Fail("unterminated text");
                if (s[p] == q) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                    // The other kind of quote needs no doubling.
                    if (p + 1 < s.size() && s[p + 1] == q) { val += q; p += 2; continue; }
                    ++p;
                    break;
                }
                val += s[p++];
            }
            tok = tStr;
        } else if (c == '[') {
            ++p;
            while (p < s.size() && s[p] != ']') val += s[p++];
            if (p >= s.size()) Fail("missing ]");
            ++p;
            tok = tIdent;
            // The bracket is kept as a mark, so that a field written [or] or [null] never equals a
            // keyword in IsWord. Primary cuts it off before looking the field up.
            val = "[" + val;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
            while (p < s.size() && (std::isalnum(static_cast<unsigned char>(s[p])) || s[p] == '_' ||
                                    static_cast<unsigned char>(s[p]) >= 0x80))
                val += s[p++];
            tok = tIdent;
        } else if (c == '(') { ++p; tok = tLParen; }
        else if (c == ')') { ++p; tok = tRParen; }
        else if (c == '<' || c == '>') {
            val += s[p++];
            // Takes the longest operator, so "<=" is not read as "<" followed by "=". "<>" is
            // accepted only in this order.
            if (p < s.size() && (s[p] == '=' || (c == '<' && s[p] == '>'))) val += s[p++];
            tok = tOp;
        } else if (c == '=' || c == '+' || c == '-' || c == '*' || c == '/') {
            val += s[p++];
            tok = tOp;
        } else {
            Fail(AnsiString("unexpected character '") + c + "'");
        }
    }

    bool IsWord(const char* w) const { return tok == tIdent && sys::SameTextIC(val, w); }
    bool IsOp(const char* o) const { return tok == tOp && val == o; }

    static std::unique_ptr<Expr> Node(Expr::Kind k, int op = 0) {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->op = op;
        return e;
    }
    // A node over one or two operands.
    std::unique_ptr<Expr> Join(Expr::Kind k, int op, std::unique_ptr<Expr> a, std::unique_ptr<Expr> b = nullptr) {
        auto n = Node(k, op);
        // The depths are read before the operands are moved away. Chains are built by loops, which
        // Nest does not see: each further "or" puts the tree so far under a new node and adds a
        // level, so the limit has to be checked here.
        n->depth = 1 + std::max(a->depth, b ? b->depth : 0);
        if (n->depth > kMaxDepth) Fail("expression too long");
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    std::unique_ptr<Expr> Or() {
        auto l = And();
        while (IsWord("or")) {
            Next();
            auto r = And();
            // The tree so far becomes the left operand, so operators of one rank group from the
            // left; And, Sum and Term do the same. For Sum this matters: 10 - 3 - 2 is (10 - 3) -
            // 2 = 5.
            l = Join(Expr::Or, 0, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<Expr> And() {
        auto l = NotE();
        while (IsWord("and")) {
            Next();
            auto r = NotE();
            l = Join(Expr::And, 0, std::move(l), std::move(r));
        }
        return l;
    }
    // Sits above the comparison, so "not a = 1" negates the whole of "a = 1". The guard lives
    // until the inner NotE has returned, so a run of nots counts one level for each.
    std::unique_ptr<Expr> NotE() {
        if (IsWord("not")) {
            Nest nest(*this);
            Next();
            return Join(Expr::Not, 0, NotE());
        }
        return Cmp();
    }
    std::unique_ptr<Expr> Cmp() {
        auto l = Sum();
        // The position in this list becomes the op of the node, and both Eval and TruthOf switch
        // on it: 0 is =, 1 is <>, up to 5 for >=. Reordering the list changes the meaning of the
        // operators there.
        static const char* ops[] = {"=", "<>", "<", ">", "<=", ">="};
        for (int i = 0; i < 6; ++i)
            if (IsOp(ops[i])) {
                Next();
                auto r = Sum();
                auto n = Join(Expr::Cmp, i, std::move(l), std::move(r));
                Adapt(*n);
                // Returning after one comparison means comparisons do not chain: in "a = b = c"
                // the second "=" is left over and ParseExpression reports it as unexpected.
                return n;
            }
        if (IsWord("is")) {
            Next();
            bool negate = false;
            if (IsWord("not")) { negate = true; Next(); }
            if (!IsWord("null")) Fail("NULL expected after IS");
            Next();
            auto n = Join(Expr::IsNull, 0, std::move(l));
            n->negate = negate;
            return n;
        }
        return l;
    }
    // A text constant compared with a date field becomes a date; "abc*" compares as a prefix.
    void Adapt(Expr& n) {
        // Finds a field and a constant on either side. With two fields, two constants or a
        // computed operand, one of the pointers stays null and the node is left as it is.
        Expr* f = n.a->kind == Expr::FieldRef ? n.a.get() : n.b->kind == Expr::FieldRef ? n.b.get() : nullptr;
        Expr* c = n.a->kind == Expr::Const ? n.a.get() : n.b->kind == Expr::Const ? n.b.get() : nullptr;
        if (!f || !c || !c->value.IsString()) return;
        TFieldType t = L.slots[static_cast<size_t>(f->slot)].type;
        if (t == ftDate || t == ftTime || t == ftDateTime) {
            try {
                // Converting here does the work once instead of for every row, and makes a bad
                // date an error of the expression. A date constant to the right of its field also
                // lets TruthOf compare plain numbers.
                c->value = Variant(StrToDateTime(c->value.AsString()));
            } catch (const EConvertError&) {
                Fail("'" + c->value.AsString() + "' is not a valid date");
            }
        } else if ((t == ftString || t == ftMemo) && (n.op == 0 || n.op == 1)) {
            // the '*' stays in the text: with foNoPartialCompare it is an ordinary character
            AnsiString s = c->value.AsString();
            // AnsiString counts from 1, so s[s.Length()] is the last character; the length test
            // keeps an empty text from being indexed.
            if (s.Length() > 0 && s[s.Length()] == '*') {
                n.partial = true;
                // Only = and <> get here, and both mean the same with their sides exchanged, so op
                // needs no change. CompareValues strips the star from its second argument, so the
                // text must be on the right.
                if (n.a.get() == c) std::swap(n.a, n.b);  // the field first, as the comparison expects
            }
        }
    }
    std::unique_ptr<Expr> Sum() {
        auto l = Term();
        while (IsOp("+") || IsOp("-")) {
            int op = val == "+" ? 0 : 1;
            Next();
            auto r = Term();
            l = Join(Expr::Arith, op, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<Expr> Term() {
        auto l = Unary();
        while (IsOp("*") || IsOp("/")) {
            int op = val == "*" ? 2 : 3;
            Next();
            auto r = Unary();
            l = Join(Expr::Arith, op, std::move(l), std::move(r));
        }
        return l;
    }
    // Minus binds tighter than * and /, so -a * b is (-a) * b. Unlike the binary operators it
    // recurses, which is why it needs a Nest.
    std::unique_ptr<Expr> Unary() {
        if (IsOp("-")) {
            Nest nest(*this);
            Next();
            return Join(Expr::Neg, 0, Unary());
        }
        return Primary();
    }
    // Looks the name up once, while parsing; the node keeps only the slot number, so evaluation
    // never compares names.
    std::unique_ptr<Expr> FieldNode(const std::string& name) {
        int slot = L.Find(AnsiString(name));
        if (slot < 0) Fail("field '" + AnsiString(name) + "' not found");
        auto n = Node(Expr::FieldRef);
        n->slot = slot;
        return n;
    }
    std::unique_ptr<Expr> Primary() {
        if (tok == tNum) {
            auto n = Node(Expr::Const);
            // Up to nine digits fit an int, 999999999 being the largest, so stoi cannot overflow.
            // Longer numbers and those with a point become doubles.
            if (val.find('.') == std::string::npos && val.size() < 10) n->value = std::stoi(val);
            else n->value = std::strtod(val.c_str(), nullptr);
            Next();
            return n;
        }
        if (tok == tStr) {
            auto n = Node(Expr::Const);
            n->value = AnsiString(val);
            Next();
            return n;
        }
        if (tok == tLParen) {
            // Parentheses leave no node in the tree, so the depth check in Join cannot count them;
            // the guard does.
            Nest nest(*this);
            Next();
            auto e = Or();
            if (tok != tRParen) Fail("missing )");
            Next();
            return e;
        }
        if (tok == tIdent) {
            std::string name = val;
            if (name[0] == '[') { Next(); return FieldNode(name.substr(1)); }
            if (sys::SameTextIC(name, "true") || sys::SameTextIC(name, "false")) {
                auto n = Node(Expr::Const);
                n->value = sys::SameTextIC(name, "true");
                Next();
                return n;
            }
            if (sys::SameTextIC(name, "null")) {
                Next();
                auto n = Node(Expr::Const);
                n->value = Variant::Null();
                return n;
            }
            Next();
            // Function names are not reserved: "sum" without a parenthesis is an ordinary field.
            // When aggregates are off, a name before a parenthesis is looked up as a field too.
            if (aggregates && tok == tLParen) {
                // The position is the op of the Agg node that EvalAgg switches on: 0 sum, 1 count,
                // 2 min, 3 max, 4 avg.
                static const char* fns[] = {"sum", "count", "min", "max", "avg"};
                int fn = -1;
                for (int i = 0; i < 5; ++i)
                    if (sys::SameTextIC(name, fns[i])) fn = i;
                if (fn < 0) Fail("unknown function '" + AnsiString(name) + "'");
                Nest nest(*this);
                Next();
                std::unique_ptr<Expr> n;
                if (IsOp("*")) {
                    if (fn != 1) Fail("* only in count(*)");
                    Next();
                    // Having no operand is what marks count(*); EvalAgg then counts rows without
                    // reading a value.
                    n = Node(Expr::Agg, fn);
                } else {
                    n = Join(Expr::Agg, fn, Sum());
                }
                if (tok != tRParen) Fail("missing )");
                Next();
                return n;
            }
            return FieldNode(name);
        }
        Fail(tok == tEnd ? AnsiString("unexpected end") : "unexpected '" + AnsiString(val) + "'");
    }
};

// Orders two values as -1, 0 or 1. Two texts compare as text, otherwise a boolean on either side
// makes both boolean, and the rest compares as doubles. Callers must deal with nulls first and
// expect an exception where a value does not convert.
int CompareValues(const Variant& x, const Variant& y, bool ci, bool partial) {
    if (x.IsString() && y.IsString()) {
        // The views below point into these two strings, so they have to live to the end of the
        // block.
        AnsiString xs = x.AsString(), ys = y.AsString();
        std::string_view a = xs.view(), b = ys.view();
        if (partial) {  // b ends in the '*' of a prefix
            b = b.substr(0, b.size() - 1);
            // Cutting the row's text to the length of the prefix makes "abcdef" equal to "abc*":
            // both sides become "abc". A shorter text such as "ab" stays whole and differs.
            if (a.size() > b.size()) a = a.substr(0, b.size());
        }
        if (ci) return sys::CompareIC(a, b);
        int c = a.compare(b);
        return c < 0 ? -1 : c > 0;
    }
    if (x.Type() == varBoolean || y.Type() == varBoolean) {
        int a = x.AsBoolean(), b = y.AsBoolean();
        return a < b ? -1 : a > b;
    }
    double a = x.AsDouble(), b = y.AsDouble();
    return a < b ? -1 : a > b;
}

}  // namespace

namespace {
// The truth of a condition on a row: true, false, or unknown where a null value decides it.
enum class Truth { False, True, Unknown };
// Declared ahead because Eval needs it for and, or and not, while its definition further down
// calls Eval for the shapes it does not handle itself.
Truth TruthOf(const Evaluator& ev, const Expr& e, RecRef r);
}  // namespace

std::unique_ptr<Expr> ParseExpression(const AnsiString& text, const Layout& L, bool aggregates) {
    Parser ps{text, L, aggregates, 0, tEnd, {}};
    ps.Next();
    // Empty or blank text is no error but gives no tree, so callers must be ready for a null
    // pointer.
    if (ps.tok == tEnd) return nullptr;
    auto e = ps.Or();
    // Or stops at the first token it cannot use. Without this check "a = 1 b" would pass as "a =
    // 1".
    if (ps.tok != tEnd) ps.Fail("unexpected '" + AnsiString(ps.val) + "'");
    return e;
}

// Gives the value of a node for one row. Conversion errors in arithmetic leave this function as
// exceptions; TruthOf turns them into a failed row, but a direct caller has to handle them.
Variant Evaluator::Eval(const Expr& e, RecRef r) const {
    switch (e.kind) {
    case Expr::Const: return e.value;
    case Expr::FieldRef: return ReadSlot(st->L, r, e.slot);
    case Expr::Not: case Expr::And: case Expr::Or: {
        const Truth t = TruthOf(*this, e, r);
        return t == Truth::Unknown ? Variant::Null() : Variant(t == Truth::True);
    }
    case Expr::IsNull: return Eval(*e.a, r).IsNull() != e.negate;
    case Expr::Cmp: {
        Variant x = Eval(*e.a, r), y = Eval(*e.b, r);
        if (x.IsNull() || y.IsNull()) return Variant::Null();  // unknown, as the null itself
        int c;
        try {
            // The prefix was recognized while parsing, but the options decide here, so one tree
            // can be evaluated with and without foNoPartialCompare.
            c = CompareValues(x, y, options & foCaseInsensitive, e.partial && !(options & foNoPartialCompare));
        } catch (const Exception&) {
            return false;  // a text that is no number compared with a number
        }
        switch (e.op) {
        case 0: return c == 0;
        case 1: return c != 0;
        case 2: return c < 0;
        case 3: return c > 0;
        case 4: return c <= 0;
        default: return c >= 0;
        }
    }
    case Expr::Neg: {
        Variant x = Eval(*e.a, r);
        return x.IsNull() ? x : Variant(-x.AsDouble());
    }
    case Expr::Arith: {
        Variant x = Eval(*e.a, r), y = Eval(*e.b, r);
        if (x.IsNull() || y.IsNull()) return Variant::Null();
        // Plus joins only when both sides are text. With one number among them both are converted
        // to double.
        if (e.op == 0 && x.IsString() && y.IsString()) return x.AsString() + y.AsString();
        double a = x.AsDouble(), b = y.AsDouble();
        switch (e.op) {
        case 0: return a + b;
        case 1: return a - b;
        case 2: return a * b;
        // Division by zero gives null, which makes a comparison built on it unknown instead of
        // stopping the evaluation.
        default: return b == 0 ? Variant::Null() : Variant(a / b);
        }
    }
    case Expr::Agg: return Variant::Null();  // aggregates are evaluated by EvalAggregate
    }
    return Variant::Null();
}

namespace {
// Tells which slots TruthOf may read as a plain double through SlotNumber. Text, memo and the
// other types have to go through Eval.
bool NumericSlot(TFieldType t) {
    switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftByte: case ftLargeint: case ftBoolean: case ftFloat:
    case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime:
        return true;
    default:
        return false;
    }
}
}  // namespace

// Unknown counts as not passed, so callers see only two outcomes.
bool Evaluator::Test(const Expr& e, RecRef r) const { return TruthOf(*this, e, r) == Truth::True; }

namespace {

Truth Known(bool b) { return b ? Truth::True : Truth::False; }

// A row passes a condition only when it is true. A null value makes every comparison but "is
// null" unknown, and "not", "and" and "or" keep it unknown where the other side does not decide,
// so "not (x = 1)" fails a row whose x is null just as "x = 1" does.
Truth TruthOf(const Evaluator& ev, const Expr& e, RecRef r) {
    // the common shapes straight on the row bytes; the rest through variants
    switch (e.kind) {
    case Expr::And: {
        const Truth a = TruthOf(ev, *e.a, r);
        // A false left side settles the result and the right side is not evaluated. Otherwise a
        // false right side wins over unknown, and an unknown on either side wins over true.
        if (a == Truth::False) return a;
        const Truth b = TruthOf(ev, *e.b, r);
        return b == Truth::False ? b : a == Truth::Unknown ? a : b;
    }
    case Expr::Or: {
        const Truth a = TruthOf(ev, *e.a, r);
        // The mirror of And: true settles it, so "unknown or true" is true while "unknown or
        // false" stays unknown.
        if (a == Truth::True) return a;
        const Truth b = TruthOf(ev, *e.b, r);
        return b == Truth::True ? b : a == Truth::Unknown ? a : b;
    }
    case Expr::Not: {
        const Truth a = TruthOf(ev, *e.a, r);
        return a == Truth::Unknown ? a : Known(a == Truth::False);
    }
    case Expr::IsNull:
        // HasValue is false for a null, so with negate false the two agree exactly when the field
        // is null, and with negate true when it holds a value.
        if (e.a->kind == Expr::FieldRef) return Known(HasValue(r, e.a->slot) == e.negate);
        break;
    case Expr::FieldRef: {
        const Slot& s = ev.st->L.slots[static_cast<size_t>(e.slot)];
        if (NumericSlot(s.type)) return HasValue(r, e.slot) ? Known(SlotNumber(s, r) != 0) : Truth::Unknown;
        break;
    }
    case Expr::Cmp: {
        // Only a field on the left and a constant on the right take the fast path; "5 < x" goes
        // through Eval with the same operators.
        if (e.a->kind != Expr::FieldRef || e.b->kind != Expr::Const) break;
        const Slot& s = ev.st->L.slots[static_cast<size_t>(e.a->slot)];
        const Variant& k = e.b->value;
        if (!NumericSlot(s.type) || !(k.IsNumeric() || k.Type() == varDate)) break;
        if (!HasValue(r, e.a->slot)) return Truth::Unknown;
        double x = SlotNumber(s, r), y;
        if (s.type == ftBoolean || k.Type() == varBoolean) {
            // Any number but zero counts as true: a field holding 5 compared with TRUE becomes 1
            // against 1 and matches.
            x = x != 0;
            y = k.AsBoolean();
        } else {
            y = k.AsDouble();
        }
        switch (e.op) {
        case 0: return Known(x == y);
        case 1: return Known(x != y);
        case 2: return Known(x < y);
        case 3: return Known(x > y);
        case 4: return Known(x <= y);
        default: return Known(x >= y);
        }
    }
    default: break;
    }
    // a value that does not convert (text in arithmetic, a text as the condition) fails the row
    try {
        Variant v = ev.Eval(e, r);
        if (v.IsNull()) return Truth::Unknown;
        // An empty variant is told apart from a null: it fails the row as false, so "not" around
        // it gives true, whereas null stays unknown.
        if (v.IsEmpty()) return Truth::False;
        return Known(v.AsBoolean());
    } catch (const EVariantError&) {
        return Truth::False;
    } catch (const EConvertError&) {
        return Truth::False;
    }
}

}  // namespace

namespace {

// Replaces each aggregate call by its value over the rows, then evaluates the rest.
Variant EvalAgg(const Expr& e, const Store& st, const std::vector<int32_t>& rows) {
    // No options are set, and min and max below compare with case.
    Evaluator ev{&st, 0};
    switch (e.kind) {
    case Expr::Agg: {
        int count = 0;
        double sum = 0;
        Variant best = Variant::Null();
        for (int32_t id : rows) {
            if (!e.a) { ++count; continue; }
            Variant v = ev.Eval(*e.a, st.Ref(id));
            // Nulls are skipped before counting, so count(x) counts the rows that have a value and
            // avg divides by that number: 4, null and 8 give 12 / 2 = 6.
            if (v.IsNull()) continue;
            ++count;
            if (e.op == 0 || e.op == 4) sum += v.AsDouble();
            else if (e.op == 2 || e.op == 3) {
                if (best.IsNull()) best = v;
                else {
                    int c = CompareValues(v, best, false, false);
                    // Strict comparison keeps the first of equal values.
                    if ((e.op == 2 && c < 0) || (e.op == 3 && c > 0)) best = v;
                }
            }
        }
        switch (e.op) {
        // With no values sum, avg, min and max are null, while count is 0.
        case 0: return count ? Variant(sum) : Variant::Null();
        case 1: return count;
        case 4: return count ? Variant(sum / count) : Variant::Null();
        default: return best;
        }
    }
    case Expr::Arith: case Expr::Neg: {
        // Builds a copy of the node whose operands hold finished values, so that Eval supplies the
        // arithmetic and its null rules. In sum(a) / count(*) both calls are worked out first and
        // Eval divides the results. The operands rely on a new Expr being a constant, and no row
        // is read, so an empty RecRef will do.
        Expr tmp;
        tmp.kind = e.kind;
        tmp.op = e.op;
        tmp.a = std::make_unique<Expr>();
        tmp.a->value = EvalAgg(*e.a, st, rows);
        if (e.b) {
            tmp.b = std::make_unique<Expr>();
            tmp.b->value = EvalAgg(*e.b, st, rows);
        }
        return ev.Eval(tmp, RecRef{});
    }
    case Expr::Const: return e.value;
    // A field outside an aggregate call has no single value over many rows, and comparisons and
    // logic are not accepted around aggregates either.
    default: throw EDatabaseError("Aggregate expression expected");
    }
}

}  // namespace

Variant EvalAggregate(const Expr& e, const Store& st, const std::vector<int32_t>& rows) {
    return EvalAgg(e, st, rows);
}

}  // namespace vcl_detail
