// The base script of a Dalmirante processor's web control pages: values travel through the
// processor's own interface at the page's origin, as the control panel speaks it: the current
// values once ("/system/device.currentvalue"), then the event stream ("/sse"), and the current
// values again each time a lost stream is open again; a write is a "set" action posted to "/api"
// with the record's control string, and a control whose burst of writes the processor did not
// tell back is read with a "get" action there. When the processor asks for a logon, the page asks
// the visitor for the user name and password and logs on ("/auth").
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.link = {
    C_eventPrefix: "event: sse-message\ndata: ",
    C_userField: "soalunfw",
    C_passwordField: "sedaayyv",
    C_currentValueMember: "/system/device.currentvalue",

    Xkey: function (entry, i)
    {
        return entry.dalmiranteControl && entry.protocolTarget && entry.protocolTarget[i] !== undefined
                   ? entry.protocolTarget[i]
                   : null;
    },

    /** Where a page button leads: the page file. A logout button names no page (".html") and leads
        home; the processor's interface has no logoff, its logon stays with the browser's connection. */
    XpageURL: function (page)
    {
        return page === ".html" ? "index.html" : page;
    },

    /** A value of the processor as a raw number: booleans as 1 and 0, numbers as they are. */
    xraw: function (value)
    {
        if (typeof value === "boolean")
            return value ? 1 : 0;
        if (typeof value === "number")
            return Math.round(value);
        if (typeof value === "string" && value.trim() !== "" && !isNaN(Number(value)))
            return Math.round(Number(value));
        return null;
    },

    /** Blanks as the panel's reader skips and trims them. */
    C_blanks: "\t\n\u000b\f\r ",
    /** Deepest nesting of arrays and objects the panel's reader takes. */
    C_deepest: 256,

    /** A text as the panel receives it: up to its first zero character. */
    xuntilZero: function (text)
    {
        var zero = text.indexOf("\u0000");
        return zero < 0 ? text : text.substring(0, zero);
    },

    xtrim: function (text)
    {
        var from = 0, to = text.length;
        while (from < to && this.C_blanks.indexOf(text.charAt(from)) >= 0)
            ++from;
        while (to > from && this.C_blanks.indexOf(text.charAt(to - 1)) >= 0)
            --to;
        return text.substring(from, to);
    },

    /** One layer of quoting taken off, as the panel does: a text enclosed in double quotes loses
        them, and then every backslash before a double quote goes. */
    xunquote: function (text)
    {
        if (text.charAt(0) === "\"" && text.charAt(text.length - 1) === "\"")
            text = text.length < 2 ? "" : text.substring(1, text.length - 1);
        return text.split("\\\"").join("\"");
    },

    /** The length of the number at the digit at i: digits, a "." and digits, and an exponent when
        digits follow its "e". */
    xnumberLength: function (text, i)
    {
        var digit = function (at) { var c = text.charAt(at); return c >= "0" && c <= "9"; };
        var end = i;
        while (digit(end))
            ++end;
        if (text.charAt(end) === ".")
            for (++end; digit(end);)
                ++end;
        if (text.charAt(end) === "e" || text.charAt(end) === "E")
        {
            var exponent = end + 1;
            if (text.charAt(exponent) === "+" || text.charAt(exponent) === "-")
                ++exponent;
            if (digit(exponent))
            {
                while (digit(exponent))
                    ++exponent;
                end = exponent;
            }
        }
        return end - i;
    },

    /** A document or event of the processor read as the panel reads it: one layer of quoting taken
        off (so a quoted text may hold raw line breaks and unescaped quotes), then the JSON. The
        value, or undefined when the panel would not read it. */
    xread: function (text)
    {
        text = this.xunquote(this.xuntilZero(text));
        if (!this.xcheck(text))
            return undefined;
        try
        {
            return this.xparse(text);
        }
        catch (error)
        {
            return undefined;
        }
    },

    /** The panel's JSON reader: an object or an array first, what follows it left unread (an empty
        text reads as null); strings in double or single quotes, raw control characters in them, an
        unknown escape as its character, no "\u0000"; a "," before a closing bracket; member names
        in double quotes and never empty, a later member of the same name taking the value of the
        earlier. Throws where that reader fails. */
    xparse: function (text)
    {
        var self = this, at = 0;
        var fail = function () { throw new Error("no JSON at " + at); };
        var blanks = function () {
            while (at < text.length && self.C_blanks.indexOf(text.charAt(at)) >= 0)
                ++at;
        };
        // The next character, "" at the end.
        var next = function () { return at < text.length ? text.charAt(at++) : ""; };
        var escapes = { a: "\u0007", b: "\b", f: "\f", n: "\n", r: "\r", t: "\t" };
        var string = function (quote) {
            var made = "";
            for (;;)
            {
                var plain = at;
                while (plain < text.length && text.charAt(plain) !== quote && text.charAt(plain) !== "\\")
                    ++plain;
                made += text.substring(at, plain);
                at = plain;
                var c = next();
                if (c === quote)
                    return made;
                if (c === "\\")
                {
                    c = next();
                    if (escapes[c] !== undefined)
                        c = escapes[c];
                    else if (c === "u")
                    {
                        var hex = text.substr(at, 4);
                        if (!/^[0-9A-Fa-f]{4}$/.test(hex))
                            fail();
                        at += 4;
                        c = String.fromCharCode(parseInt(hex, 16));
                    }
                }
                if (c === "" || c === "\u0000")
                    fail();
                made += c;
            }
        };
        var number = function () {
            var length = self.xnumberLength(text, at);
            var read = Number(text.substr(at, length));
            at += length;
            return read;
        };
        // After a member or an item: true at the closing bracket, on at a ",".
        var closes = function (bracket) {
            blanks();
            var c = next();
            if (c !== bracket && c !== ",")
                fail();
            return c === bracket;
        };
        var value;
        var object = function () {
            var made = Object.create(null);
            for (;;)
            {
                blanks();
                var c = next();
                if (c === "}")
                    return made;
                if (c !== "\"")
                    fail();
                var name = string("\"");
                if (name === "")
                    fail();
                blanks();
                if (next() !== ":")
                    fail();
                made[name] = value();
                if (closes("}"))
                    return made;
            }
        };
        var array = function () {
            var made = [];
            for (;;)
            {
                blanks();
                if (text.charAt(at) === "]")
                {
                    ++at;
                    return made;
                }
                if (at >= text.length)
                    fail();
                made.push(value());
                if (closes("]"))
                    return made;
            }
        };
        value = function () {
            blanks();
            var c = next();
            if (c === "{")
                return object();
            if (c === "[")
                return array();
            if (c === "\"" || c === "'")
                return string(c);
            if (c === "-")
                return -number(); // a digit follows: xcheck saw to it
            if (c >= "0" && c <= "9")
            {
                --at;
                return number();
            }
            var words = { t: ["rue", true], f: ["alse", false], n: ["ull", null] };
            if (words[c] !== undefined && text.substr(at, words[c][0].length) === words[c][0])
            {
                at += words[c][0].length;
                return words[c][1];
            }
            return fail();
        };
        blanks();
        var first = next();
        if (first === "{")
            return object();
        if (first === "[")
            return array();
        if (first !== "")
            fail();
        return null;
    },

    /** The panel's look over the whole text before it parses: nesting at most C_deepest arrays and
        objects (the brackets outside strings counted, also after the document), and a minus sign
        outside strings always followed by a digit. */
    xcheck: function (text)
    {
        var quote = "", depth = 0;
        for (var i = 0; i < text.length;)
        {
            var c = text.charAt(i);
            if (quote !== "")
            {
                i += c === "\\" ? 2 : 1;
                if (c === quote)
                    quote = "";
                continue;
            }
            if (c === "\"" || c === "'")
            {
                quote = c;
                ++i;
                continue;
            }
            if (c !== "-" && !(c >= "0" && c <= "9"))
            {
                if (c === "[" || c === "{")
                {
                    if (++depth > this.C_deepest)
                        return false;
                }
                else if ((c === "]" || c === "}") && depth > 0)
                    --depth;
                ++i;
                continue;
            }
            var digitsAt = c === "-" ? i + 1 : i;
            var first = text.charAt(digitsAt);
            if (!(first >= "0" && first <= "9"))
                return false;
            i = digitsAt + this.xnumberLength(text, digitsAt);
        }
        return true;
    },

    /** The current-value document: the values are the members of its one member
        "/system/device.currentvalue", control string to value. asked is the mark (XPage.Xask) of
        the read. */
    xapplyCurrentValues: function (document, asked)
    {
        if (document !== null && typeof document === "object" && !Array.isArray(document))
            this.xapply(document[this.C_currentValueMember], asked);
    },

    /** Values of the processor, control string to value: those of a read asked at the mark asked,
        or, without it, those an event told. */
    xapply: function (values, asked)
    {
        if (values === null || typeof values !== "object" || Array.isArray(values))
            return;
        for (var key in values)
        {
            if (!Object.prototype.hasOwnProperty.call(values, key))
                continue;
            var raw = this.xraw(values[key]);
            if (raw !== null)
                XPage.Xreceive(key, raw, asked);
        }
    },

    /** The logon form, shown when the processor answers 401. */
    xlogon: function ()
    {
        var self = this;
        if (document.getElementById("XLogon") !== null)
            return;
        var form = document.createElement("form");
        form.id = "XLogon";
        form.className = "XLogon";
        form.innerHTML = "<p>Log on to the processor</p>"
                         + "<input id=\"XLogonUser\" type=\"text\" placeholder=\"User name\" autocomplete=\"username\">"
                         + "<input id=\"XLogonPassword\" type=\"password\" placeholder=\"Password\" autocomplete=\"current-password\">"
                         + "<input id=\"XLogonButton\" type=\"submit\" value=\"Log on\"><p id=\"XLogonMessage\"></p>";
        form.addEventListener("submit", function (event) {
            event.preventDefault();
            var body = self.C_userField + "=" + encodeURIComponent(document.getElementById("XLogonUser").value) + "&"
                       + self.C_passwordField + "=" + encodeURIComponent(document.getElementById("XLogonPassword").value);
            fetch("/auth", { method: "POST", body: body, credentials: "same-origin",
                             headers: { "Content-Type": "application/x-www-form-urlencoded" } })
                .then(function (response) {
                    if (!response.ok)
                        throw new Error("refused");
                    form.parentNode.removeChild(form);
                    self.xconnect();
                })
                .catch(function () {
                    document.getElementById("XLogonMessage").textContent = "Logon refused";
                });
        });
        document.body.appendChild(form);
        document.getElementById("XLogonUser").focus();
    },

    /** How many times the event stream has been asked for, and the number of the last one the
        engine handed over to the page. */
    streams: 0,
    handedOver: 0,

    /** The event stream: each event's data, from the end of its opening to the next opening, is a
        JSON object of targets and values (or that object's text quoted), read as the panel reads it.
        A stream that ends or fails is asked for again 2 s later, and then (again) the current
        values are read, as the processor may have changed them while the page was away: once as
        the stream is asked for, and once more when the page has it, as the stream tells what
        changes from its opening on. An engine may give the stream to the page only with its first
        event, and a quiet processor sends none: where the page does not have the stream 2 s after
        the first read was answered, the values are read once more then (a change the processor
        took between that read and the stream's opening, as a write the network held until it was
        back, is shown). A value told or written since a read was asked stays (XPage.Xreceive). */
    xlisten: function (again)
    {
        var self = this;
        var asked = ++this.streams;
        if (again)
            this.xreadAgain(asked, true);
        fetch("/sse", { credentials: "same-origin", cache: "no-store" }).then(function (response) {
            if (response.status === 401)
                throw new Error("logon");
            var reader = response.body.getReader();
            var decoder = new TextDecoder("utf-8", { ignoreBOM: true });
            var stream = { text: "", applied: false };
            self.handedOver = asked;
            if (again)
                self.xreadAgain(asked, false);
            var pump = function () {
                return reader.read().then(function (part) {
                    if (part.done)
                        throw new Error("ended");
                    self.xevents(stream, decoder.decode(part.value, { stream: true }));
                    return pump();
                });
            };
            return pump();
        }).catch(function (error) {
            if (String(error).indexOf("logon") >= 0)
                self.xlogon();
            else
                setTimeout(function () { self.xlisten(true); }, 2000);
        });
    },

    /** The current values read again for the stream asked for as number stream: a read that
        fails is tried again 2 s later, until the page asks for another stream. After the first
        read (first), the values are read once more 2 s after it was answered unless the engine
        has handed that stream over by then. */
    xreadAgain: function (stream, first)
    {
        var self = this;
        var asked = XPage.Xask();
        var current = function () { return self.streams === stream; };
        this.xreadCurrentValues().then(function (text) {
            self.xapplyCurrentValues(self.xread(text), asked);
            if (first)
                setTimeout(function () {
                    if (current() && self.handedOver !== stream)
                        self.xreadAgain(stream, false);
                }, 2000);
        }).catch(function () {
            if (current())
                setTimeout(function () {
                    if (current())
                        self.xreadAgain(stream, first);
                }, 2000);
        });
    },

    /** Whether a read of XreadAgain is under way, and whether another is wanted after it. */
    rereading: false,
    rereadWanted: false,

    /** The current values read again now (XreadValue, where the processor did not answer its
        read of one control): one read at a time, and one more once it ends where another was
        asked meanwhile, so that each asking is answered by a read asked after it. */
    XreadAgain: function ()
    {
        var self = this;
        if (this.rereading)
        {
            this.rereadWanted = true;
            return;
        }
        this.rereading = true;
        var asked = XPage.Xask();
        var ended = function () {
            self.rereading = false;
            if (self.rereadWanted)
            {
                self.rereadWanted = false;
                self.XreadAgain();
            }
        };
        this.xreadCurrentValues().then(function (text) {
            self.xapplyCurrentValues(self.xread(text), asked);
        }).then(ended, ended);
    },

    /** The object's value read from the processor (XPage.XendBurst asks, once a burst of the
        page's writes was not told back): a "get" action for its control string, answered with an
        object whose member of that name is the value, read as the panel reads it. Where the
        processor answers no such value, the current values are read again instead. */
    XreadValue: function (entry)
    {
        var self = this;
        if (!entry.keys || entry.keys.length === 0)
            return;
        var key = entry.keys[0];
        var asked = XPage.Xask();
        this.xfetchText("/api", { method: "POST", credentials: "same-origin", cache: "no-store",
                                  body: "{\n\"action\":\"get\",\n\"resource\":[" + JSON.stringify(key) + "]\n}" })
            .then(function (text) {
                var values = self.xread(text);
                var raw = values !== null && typeof values === "object" && !Array.isArray(values) ? self.xraw(values[key]) : null;
                if (raw === null)
                    throw new Error("no value of " + key);
                XPage.Xreceive(key, raw, asked);
            })
            .catch(function (error) {
                if (String(error).indexOf("logon") >= 0)
                    self.xlogon();
                else
                    self.XreadAgain();
            });
    },

    /** The current-value document's text, as the panel takes it (a byte-order mark included); the
        promise fails with "logon" when the processor asks for one. */
    xreadCurrentValues: function ()
    {
        return this.xfetchText("/system/device.currentvalue", { credentials: "same-origin", cache: "no-store" });
    },

    /** The text the processor answers a request with, as the panel takes it (a byte-order mark
        included); the promise fails with "logon" when the processor asks for one, and where it
        answers another failure. */
    xfetchText: function (url, options)
    {
        return fetch(url, options)
            .then(function (response) {
                if (response.status === 401)
                    throw new Error("logon");
                if (!response.ok)
                    throw new Error("status " + response.status);
                return response.arrayBuffer();
            })
            .then(function (bytes) {
                return new TextDecoder("utf-8", { ignoreBOM: true }).decode(bytes);
            });
    },

    /** The stream's next piece. stream.text holds the stream from the opening of the newest event
        on; that event is applied as soon as it reads whole (stream.applied), and not again when
        the next opening ends it. */
    xevents: function (stream, piece)
    {
        var opening = this.C_eventPrefix;
        stream.text += piece;
        for (;;)
        {
            var start = stream.text.indexOf(opening);
            if (start < 0)
            {
                // No event yet: only what may begin an opening is kept.
                stream.text = stream.text.substring(Math.max(0, stream.text.length - opening.length + 1));
                return;
            }
            var next = stream.text.indexOf(opening, start + opening.length);
            var data = stream.text.substring(start + opening.length, next < 0 ? stream.text.length : next);
            if (next < 0)
            {
                stream.text = stream.text.substring(start);
                if (!stream.applied)
                    stream.applied = this.xevent(data);
                return;
            }
            if (!stream.applied)
                this.xevent(data);
            stream.applied = false;
            stream.text = stream.text.substring(next);
        }
    },

    /** One event's data: applied when it reads as an object (true then). */
    xevent: function (data)
    {
        var values = this.xread(this.xtrim(this.xuntilZero(data)));
        if (values === null || typeof values !== "object" || Array.isArray(values))
            return false;
        this.xapply(values);
        return true;
    },

    /** The current values, then the event stream. */
    xconnect: function ()
    {
        var self = this;
        var asked = XPage.Xask();
        this.xreadCurrentValues()
            .then(function (text) {
                self.xapplyCurrentValues(self.xread(text), asked);
                self.xlisten(false);
            })
            .catch(function (error) {
                if (String(error).indexOf("logon") >= 0)
                    self.xlogon();
                else
                    setTimeout(function () { self.xconnect(); }, 2000);
            });
    },

    Xstart: function (objects)
    {
        var self = this;
        XPage.XbindKeys(objects, function (entry, i) { return self.Xkey(entry, i); });
        this.xconnect();
    },

    /** A "set" action for every control string of the object. */
    Xwrite: function (entry, raw)
    {
        var self = this;
        if (!entry.keys || entry.keys.length === 0)
            return;
        XPage.XwriteInTurn(entry, raw, function (value, signal) {
            var resources = entry.keys.map(function (key) {
                var one = {};
                one[key] = value;
                return JSON.stringify(one);
            });
            return fetch("/api", { method: "POST", credentials: "same-origin", signal: signal,
                                   body: "{\n\"action\":\"set\",\n\"resource\":[" + resources.join(",") + "]\n}" })
                .then(function (response) {
                    if (response.status === 401)
                        self.xlogon();
                    if (!response.ok)
                        throw new Error("status " + response.status);
                });
        });
    }
};

function XobjectListInit()
{
    XPage.Xinit();
}
