<?php
// What the site master's five server scripts share: the site's files (pages in the web root, the
// configuration one folder above it), the session and its page grants, the parameters a page
// carries, and the values read from and written to the project's DSP devices. Request text never
// names a file: the site's pages are the ones its home page lists (as the last push wrote it), and
// every other path is built from numbers. Every reply is JSON ({"error": text} with a status on
// failure), except the login form.

require_once __DIR__ . '/XBrivantaFrame.php';
require_once __DIR__ . '/XBrivantaLink.php';

final class XWebSite
{
    /** A data request gives up on the devices this long after it began, in seconds. */
    public const C_deviceBudget = 0.9;
    /** The form of a parameter key: DEV-MT-MOD-CH-AUX-PARAM. */
    public const C_keyPattern = '/^(0x[0-9A-F]{12,16})-(\d{1,3})-(\d{1,5})-(\d{1,3})-(\d{1,3})-(\d{1,3})$/';
    /** A page button of the home page: its target, the page file percent-encoded. */
    private const C_pageButtonPattern = '#^<div><input class="XPageButton" type="button" value="[^"\n]*" onClick="window\.location=\'cgi/XLogin\.php\?PAGE=([A-Za-z0-9._~%-]+)\'"></div>$#m';
    /** What every page button of the home page holds, read by the pattern above or not. */
    private const C_pageButtonMark = '<input class="XPageButton"';
    /** The row of a page file that loads its object list: the index of its page. */
    private const C_objectListPattern = '#^<script src="javascript/XObjectList_(\d{1,6})\.js"> </script>$#';
    /** The reader's node kinds that carry a value's text. */
    private const C_textNodes = [XMLReader::TEXT, XMLReader::CDATA, XMLReader::WHITESPACE, XMLReader::SIGNIFICANT_WHITESPACE];
    /** The reply to a visitor when a device could not be read or written; the reason goes to the log. */
    public const C_unreachable = 'device not reachable';
    /** The session cookie's name. */
    public const C_sessionName = 'DZSITE';
    /** The kinds of object whose page writes a value: buttons, sliders, dials, text boxes, preset
        buttons and LEDs (a value typed into the LED's box). A meter's box is read-only, and graphs
        (shown as boxes) take no value; a record marked non-controllable writes none, whatever its kind. */
    private const C_writingKinds = '/^(?:(?:Action|Toggle|Momentary)\w*Button|\w*Slider|\w*Dial|TextBox|PresetButton|Led)$/';
    /** The longest wait, in seconds, that a sender's wrong passwords bring it. */
    public const C_longestLoginWait = 300;
    /** Wrong passwords of all senders that the site takes at once, and the seconds that give one more. */
    private const C_guessBudget = 20;
    private const C_guessRefill = 15;
    /** A sender's wrong passwords are forgotten this many seconds after its last one. */
    private const C_forgetSender = 3600;
    /** The most senders whose wrong passwords are kept, and apart from them the most browsers
        (C_knownName): a new one pushes out the one of its kind quiet longest, so that no number of
        cookies pushes out a sender's count. Once the browsers are that many, a sender that already
        brought C_fullBrowsersPerSenderAndPage of those kept for a page pushes out its own quiet
        longest of that page with a further one, not another's. And the most bytes of the file that
        keeps them. */
    private const C_keptSenders = 1000;
    private const C_keptBrowsers = 1000;
    private const C_fullBrowsersPerSenderAndPage = 16;
    /** The most pages of a sender whose share of its wrong passwords is kept (those it sent to last). */
    private const C_keptPages = 8;
    private const C_loginFailuresBytes = 1 << 20;
    /** The modification time of the lock file of that record while it cannot be written, once logged. */
    private const C_unwrittenMark = 1;
    /** A browser that gives a page's right password gets a cookie of this name and the page's index,
        kept this many seconds (beyond its session and a logout): signed by the site, it has the
        browser's passwords for that page counted apart from its address. */
    private const C_knownName = 'DZKNOWN';
    private const C_knownLife = 365 * 86400;
    /** The form of such a cookie: the browser's ID and the site's signature. */
    private const C_knownCookiePattern = '/^([0-9a-f]{32})\.([0-9a-f]{64})\z/';
    /** The form of a browser's key in the record of wrong passwords: its page, "#" and its ID. */
    private const C_knownKeyPattern = '/^(\d{1,6})#[0-9a-f]{32}\z/';
    /** The bytes of the secret, made once at random, with which the site signs those cookies. */
    private const C_secretBytes = 32;

    /** Whether the request's session holds a grant or remembered values (set by XreadSession). */
    private static bool $sessionHeld = false;

    private string $root;
    private string $conf;
    private float $deadline;
    /** The site's secret once read (xsecret). */
    private ?string $secret = null;

    /** cgiFolder is the folder of the calling script, the cgi folder of the web root. */
    public function __construct(string $cgiFolder)
    {
        $this->root = dirname($cgiFolder);
        $this->conf = dirname($this->root) . '/conf';
        $this->deadline = microtime(true) + self::C_deviceBudget;
    }

    // ------------------------------------------------------------------ replies

    public static function XreplyJSON(int $status, array $body): void
    {
        http_response_code($status);
        header('Content-Type: application/json; charset=utf-8');
        header('Cache-Control: no-store');
        echo json_encode($body, JSON_UNESCAPED_SLASHES | JSON_INVALID_UTF8_SUBSTITUTE);
    }

    public static function XreplyError(int $status, string $text): void
    {
        self::XreplyJSON($status, ['error' => $text]);
    }

    /** Replies 405 and returns false unless the request used method. */
    public static function XrequireMethod(string $method): bool
    {
        if (($_SERVER['REQUEST_METHOD'] ?? '') === $method)
            return true;
        header('Allow: ' . $method);
        self::XreplyError(405, "use $method");
        return false;
    }

    /**
     * Whether the request comes from a page of this site, by its Origin header or, without one, its
     * Referer: a form of another site posts here with the visitor's cookie. A request that carries
     * neither comes from no browser page at all and passes.
     */
    public static function XfromOwnSite(): bool
    {
        $source = $_SERVER['HTTP_ORIGIN'] ?? ($_SERVER['HTTP_REFERER'] ?? null);
        if ($source === null)
            return true;
        $secure = !empty($_SERVER['HTTPS']) && $_SERVER['HTTPS'] !== 'off';
        $own = self::xorigin(($secure ? 'https://' : 'http://') . ($_SERVER['HTTP_HOST'] ?? ''));
        return $own !== null && self::xorigin((string) $source) === $own;
    }

    /** Scheme, host and port of a URL, the port always written; null for what is no such URL ("null"). */
    private static function xorigin(string $url): ?string
    {
        $parts = parse_url($url);
        if ($parts === false || !isset($parts['scheme'], $parts['host']))
            return null;
        $scheme = strtolower($parts['scheme']);
        $port = $parts['port'] ?? ($scheme === 'https' ? 443 : ($scheme === 'http' ? 80 : null));
        return $port === null ? null : $scheme . '://' . strtolower($parts['host']) . ':' . $port;
    }

    /**
     * Opens a data request of method (its fields in the query for GET, in the form for POST): the
     * session is read and let go at once, so that device reads never hold its lock. Returns
     * [site, page index], or null once the error (405, or those of XauthorisePage) is replied.
     */
    public static function XopenDataRequest(string $method, string $cgiFolder): ?array
    {
        if (!self::XrequireMethod($method))
            return null;
        if ($method === 'POST' && !self::XfromOwnSite()) {
            self::XreplyError(403, 'writes come from the pages of this site alone');
            return null;
        }
        self::XreadSession();
        $site = new XWebSite($cgiFolder);
        $fields = $method === 'POST' ? $_POST : $_GET;
        $page = $site->XauthorisePage(is_string($fields['page'] ?? null) ? $fields['page'] : null);
        return $page === null ? null : [$site, $page];
    }

    /** The values of the parameters; null, with 502 replied, when not one of them could be read. */
    public function XreadValuesOrReply(array $parameters): ?array
    {
        $failed = [];
        $values = $this->XreadValues($parameters, $failed);
        if ($failed !== [])
            self::XlogDeviceFailure(implode('; ', $failed));
        if ($failed !== [] && count(array_filter($values, fn($v) => $v !== null)) === 0) {
            self::XreplyError(502, self::C_unreachable);
            return null;
        }
        return $values;
    }

    /** Keeps why a device failed in the server's log: where the devices are is no visitor's business. */
    public static function XlogDeviceFailure(string $reason): void
    {
        error_log('XWebSite: ' . $reason);
    }

    // ------------------------------------------------------------------ configuration files

    /**
     * The elements named tag of a configuration file, each as its attributes plus the text of its
     * child elements; null when the file is missing or is not well-formed XML.
     */
    private function xreadElements(string $file, string $tag): ?array
    {
        $path = $this->conf . '/' . $file;
        if (!is_file($path))
            return null;
        $reader = new XMLReader();
        if (!@$reader->open($path, null, LIBXML_NONET))
            return null;
        $elements = [];
        $current = null;
        $child = null;
        $previous = libxml_use_internal_errors(true);
        try {
            while (true) {
                $read = $reader->read();
                if (!$read)
                    break;
                if ($reader->nodeType === XMLReader::ELEMENT && $reader->name === $tag) {
                    $current = [];
                    while ($reader->moveToNextAttribute())
                        $current[$reader->name] = $reader->value;
                    $reader->moveToElement();
                    if ($reader->isEmptyElement) {
                        $elements[] = $current;
                        $current = null;
                    }
                } elseif ($current !== null && $reader->nodeType === XMLReader::ELEMENT) {
                    // A value is text alone: an element inside one is not what was written.
                    if ($child !== null)
                        return null;
                    $child = $reader->name;
                    if (array_key_exists($child, $current))
                        return null;
                    $current[$child] = '';
                    if ($reader->isEmptyElement)
                        $child = null;
                } elseif ($current !== null && $child !== null && in_array($reader->nodeType, self::C_textNodes, true)) {
                    // Blanks are text too: a value of blanks alone is that value, not none.
                    $current[$child] .= $reader->value;
                } elseif ($current !== null && $child !== null && $reader->nodeType !== XMLReader::END_ELEMENT) {
                    // An entity, a comment or an instruction inside a value: not read as written.
                    return null;
                } elseif ($current !== null && $reader->nodeType === XMLReader::END_ELEMENT) {
                    if ($reader->name === $tag) {
                        $elements[] = $current;
                        $current = null;
                    }
                    $child = null;
                }
            }
            // A read that stopped on an error rather than at the end is a file not to be trusted.
            if (libxml_get_last_error() !== false)
                return null;
        } finally {
            libxml_clear_errors();
            libxml_use_internal_errors($previous);
            $reader->close();
        }
        return $elements;
    }

    /**
     * The site's page files by page index: the page buttons of the home page, in their order, which
     * is the order in which the compiler numbered the pages. Files that an earlier push left in the
     * web root are no pages of the site. When the buttons and the pages' object lists do not agree
     * (a button that cannot be read, a page that loads another index's object list), a page's
     * grant and password would stand for another's data: the site then has no pages at all.
     */
    public function XpageFiles(): array
    {
        $text = @file_get_contents($this->root . '/index.html', false, null, 0, 4 << 20);
        if ($text === false || !preg_match_all(self::C_pageButtonPattern, $text, $m))
            return [];
        if (count($m[1]) !== substr_count($text, self::C_pageButtonMark)) {
            error_log('XWebSite: the home page has page buttons that cannot be read; every page is closed');
            return [];
        }
        $pages = [];
        foreach ($m[1] as $index => $target) {
            $name = rawurldecode($target);
            // The compiler writes no page file name with a path in it: a home page that does is not its.
            if (!str_ends_with($name, '.html') || strpbrk($name, "/\\\0") !== false)
                return [];
            if ($this->xobjectListOf($name) !== $index) {
                error_log("XWebSite: page button $index leads to a page of another object list; every page is closed");
                return [];
            }
            $pages[] = $name;
        }
        return $pages;
    }

    /** The index of the object list that the page file loads (its row in the page's head), or null. */
    private function xobjectListOf(string $pageFile): ?int
    {
        $file = @fopen($this->root . '/' . $pageFile, 'rb');
        if ($file === false)
            return null;
        try {
            // The row stands among the first of the head; a page's objects come after it.
            $read = 0;
            while ($read < (1 << 20) && ($line = fgets($file, 1 << 16)) !== false) {
                $read += strlen($line);
                $line = rtrim($line, "\n");
                if (preg_match(self::C_objectListPattern, $line, $m))
                    return (int) $m[1];
                if ($line === '</head>')
                    return null;
            }
            return null;
        } finally {
            fclose($file);
        }
    }

    /** The index of the page file named by the request, or null when no page of the site has that name. */
    public function XfindPage(string $requested): ?int
    {
        foreach ($this->XpageFiles() as $index => $name)
            if ($name === $requested)
                return $index;
        return null;
    }

    /**
     * The password of a page file: '' when the password list has no entry for it, null when the
     * list cannot be read as the compiler writes it (every page is then closed): an entry without
     * its page name, or without a password of at least one character, is such a list.
     */
    public function XpagePassword(string $pageFile): ?string
    {
        $entries = $this->xreadElements('password.conf', 'PAGE');
        if ($entries === null)
            return null;
        $password = '';
        foreach ($entries as $entry) {
            if (!isset($entry['PAGE_NAME'], $entry['PASSWORD']) || $entry['PASSWORD'] === '')
                return null;
            if ($entry['PAGE_NAME'] === $pageFile && $password === '')
                $password = $entry['PASSWORD'];
        }
        return $password;
    }

    /** The DSP entries of the server configuration by parameter key, or null when unreadable. */
    public function XparameterEntries(): ?array
    {
        $elements = $this->xreadElements('webserver.conf', 'DSP');
        if ($elements === null)
            return null;
        $entries = [];
        foreach ($elements as $e) {
            if (!isset($e['DEV'], $e['MT'], $e['MOD'], $e['CH'], $e['AUX'], $e['PARAM']))
                continue;
            $key = strtoupper($e['DEV']) . '-' . $e['MT'] . '-' . $e['MOD'] . '-' . $e['CH'] . '-' . $e['AUX'] . '-' . $e['PARAM'];
            $key = '0x' . substr($key, 2);
            $parameter = self::XparseKey($key);
            if ($parameter === null)
                continue;
            $parameter['name'] = $e['NAME'] ?? '';
            $parameter['pages'] = array_map('intval', array_filter(array_map('trim', explode(',', $e['PAGE'] ?? '')), 'is_numeric'));
            $entries[$key] = $parameter;
        }
        return $entries;
    }

    /** The project's DSP device IDs (as "0x..." texts), or null when unreadable. */
    public function XprojectDevices(): ?array
    {
        $elements = $this->xreadElements('project.conf', 'DEVICE');
        if ($elements === null)
            return null;
        $devices = [];
        foreach ($elements as $e)
            if (isset($e['ID']) && preg_match('/^0x[0-9A-Fa-f]{1,16}$/', $e['ID']))
                $devices[] = self::xdeviceText(hexdec(substr($e['ID'], 2)));
        return $devices;
    }

    /** Where a device is reached: the site master's device list gives each device's address. */
    private function xdeviceAddress(string $device): ?array
    {
        foreach ($this->xreadElements('devices.conf', 'DEVICE') ?? [] as $e) {
            if (!isset($e['ID'], $e['IP']) || !preg_match('/^0x[0-9A-Fa-f]{1,16}$/', $e['ID'])
                || self::xdeviceText(hexdec(substr($e['ID'], 2))) !== $device)
                continue;
            if (filter_var($e['IP'], FILTER_VALIDATE_IP) === false)
                return null;
            $port = isset($e['PORT']) && ctype_digit($e['PORT']) ? (int) $e['PORT'] : XBrivantaLink::C_port;
            return [$e['IP'], $port];
        }
        return null;
    }

    private static function xdeviceText(int|float $id): string
    {
        return sprintf('0x%012X', (int) $id);
    }

    /** The fields of a key, or null when it is not of the form DEV-MT-MOD-CH-AUX-PARAM. */
    public static function XparseKey(string $key): ?array
    {
        if (!preg_match(self::C_keyPattern, $key, $m))
            return null;
        [$mt, $mod, $ch, $aux, $param] = array_map('intval', array_slice($m, 2));
        if ($mt > 255 || $mod > 0x7FFF || $ch > 255 || $aux > 255 || $param > 255)
            return null;
        return ['dev' => $m[1], 'mt' => $mt, 'mod' => $mod, 'ch' => $ch, 'aux' => $aux, 'param' => $param];
    }

    // ------------------------------------------------------------------ session and grants

    /** Opens the session for changes, making one when the request has none. */
    public static function XstartSession(): void
    {
        session_name(self::C_sessionName);
        session_set_cookie_params(['path' => '/', 'httponly' => true, 'samesite' => 'Strict']);
        ini_set('session.use_strict_mode', '1');
        ini_set('session.use_only_cookies', '1');
        session_start();
    }

    /**
     * Reads the request's session into $_SESSION and lets it go. A request without the session
     * cookie starts none, and a session that holds nothing (an ID the server never gave or has
     * ended) is removed again at once: only a grant makes a session that stays. True when the
     * session holds something.
     */
    public static function XreadSession(): bool
    {
        $_SESSION = [];
        self::$sessionHeld = false;
        if (!isset($_COOKIE[self::C_sessionName]))
            return false;
        self::XstartSession();
        if (session_status() !== PHP_SESSION_ACTIVE)
            return false;
        if ($_SESSION === []) {
            self::XendSession();
            return false;
        }
        session_write_close();
        self::$sessionHeld = true;
        return true;
    }

    /** Ends the open session: its grants and remembered values, its file and its cookie. */
    public static function XendSession(): void
    {
        $_SESSION = [];
        session_destroy();
        header_remove('Set-Cookie');
        setcookie(self::C_sessionName, '', ['expires' => 1, 'path' => '/', 'httponly' => true, 'samesite' => 'Strict']);
    }

    /** Marks the page as open to this session; a new session ID keeps a planted one from inheriting it. */
    public static function Xgrant(int $page): void
    {
        self::XstartSession();
        session_regenerate_id(true);
        $granted = $_SESSION['pages'] ?? [];
        $granted[$page] = true;
        $_SESSION['pages'] = $granted;
    }

    /**
     * Checks the page field of a data request and the session's right to it, replying the error
     * when there is one: 400 malformed, 404 no such page, 401 no grant, 500 unreadable password list.
     */
    public function XauthorisePage(?string $field): ?int
    {
        if ($field === null || !preg_match('/^\d{1,6}$/', $field)) {
            self::XreplyError(400, 'page must be a page number');
            return null;
        }
        $page = (int) $field;
        $files = $this->XpageFiles();
        if (!isset($files[$page])) {
            self::XreplyError(404, 'no such page');
            return null;
        }
        $password = $this->XpagePassword($files[$page]);
        if ($password === null) {
            self::XreplyError(500, 'the password list cannot be read');
            return null;
        }
        if ($password !== '' && empty($_SESSION['pages'][$page])) {
            self::XreplyError(401, 'log in to this page first');
            return null;
        }
        return $page;
    }

    // ------------------------------------------------------------------ wrong passwords

    /**
     * The wait, in seconds, before the page takes the request's next password, and whether wrong
     * passwords made it wait before: ['wait' => seconds, 'waited' => bool]. known is the browser ID
     * of the request's cookie for the page (XknownBrowser), or null. The wait is that of what its
     * passwords count under (xcounter): a browser holding a cookie that the site signed for the
     * page under its present password waits for its own wrong passwords there alone, whatever
     * others at its address send and however many browsers' counts others made; any other request
     * waits for those of its sender, for every page, so that guesses spread over many pages are no
     * more than on one, and a first visit from an address (or /64) that a guesser shares waits
     * with the guesser.
     */
    public function XloginWait(int $page, ?string $known): array
    {
        $state = ['wait' => self::C_longestLoginWait, 'waited' => true];
        $sender = self::xsender();
        $this->xwithLoginFailures(function (array &$failures, float $now) use ($page, $known, $sender, &$state) {
            $under = self::xcounter($page, $known, $sender);
            $entry = $failures[self::xkind($under)][$under] ?? null;
            $state = ['wait' => $entry === null ? 0 : self::xwaitLeft($entry, $now), 'waited' => $entry !== null];
            return false;
        });
        return $state;
    }

    /**
     * Takes a password for the page unless what it counts under (xcounter: the browser known, or
     * the sender) waits: ['taken' => bool, 'wait' => seconds, 'spent' => bool, 'under' => key,
     * 'kept' => bool, false when the counts could not be kept and so none was taken]. A
     * password taken counts as wrong at once, under key and for the page (so that passwords sent
     * together are not all heard), until XforgetWrongPasswords is told it was right; wait is then
     * the wait it brings. A sender's count and wait are one for all pages. The site takes
     * C_guessBudget wrong passwords of all senders at once and one more each C_guessRefill seconds
     * (spent: this one took one of them). A sender's first wrong password brings 1 s whatever
     * others sent, so that one typo never costs more while others guess. Each later one doubles
     * the wait (up to C_longestLoginWait) while the site has wrong passwords to take, and brings
     * the longest wait at once when it has none, so that many senders together guess slowly too; a
     * sender without a wait of its own is always heard. A browser's wrong passwords double its own
     * wait alone and take nothing of the site's: its cookie was given for the page's present
     * password, which its holder knows, so that they tell it nothing and must not make others wait.
     * While the counts cannot be kept, no password is taken, with the longest wait: one that
     * could not be counted would be a guess for nothing.
     */
    public function XtakePassword(int $page, ?string $known): array
    {
        $sender = self::xsender();
        $refused = ['taken' => false, 'wait' => self::C_longestLoginWait, 'spent' => false, 'under' => $sender, 'kept' => false];
        $taken = ['kept' => true] + $refused;
        $kept = $this->xwithLoginFailures(function (array &$failures, float $now) use ($page, $known, $sender, &$taken) {
            $under = self::xcounter($page, $known, $sender);
            $kind = self::xkind($under);
            $taken['under'] = $under;
            $entry = $failures[$kind][$under] ?? null;
            if ($entry !== null && self::xwaitLeft($entry, $now) > 0) {
                $taken['wait'] = self::xwaitLeft($entry, $now);
                return false;
            }
            $count = ($entry['count'] ?? 0) + 1;
            $doubled = min(self::C_longestLoginWait, 2 ** min($count - 1, 16));
            $kept = ['count' => $count, 'until' => $now, 'last' => $now];
            if ($kind === 'browsers') {
                $spent = false;
                $wait = $doubled;
                // A browser's count is all of its page; the sender that brought it stays its sender.
                $kept['from'] = $entry['from'] ?? $sender;
                if ($entry === null && count($failures['browsers']) >= self::C_keptBrowsers)
                    unset($failures['browsers'][self::xpushedOutBrowser($failures['browsers'], $page, $sender)]);
            } else {
                $left = min(self::C_guessBudget, $failures['budget']['left'] + ($now - $failures['budget']['at']) / self::C_guessRefill);
                $spent = $left >= 1;
                $wait = $spent || $count === 1 ? $doubled : self::C_longestLoginWait;
                $failures['budget'] = ['left' => $spent ? $left - 1 : $left, 'at' => $now];
                // The page goes last among the sender's pages: those it sent to longest ago lose
                // their share first.
                $pages = $entry['pages'] ?? [];
                $ofPage = ($pages[$page] ?? 0) + 1;
                unset($pages[$page]);
                $pages[$page] = $ofPage;
                $kept['pages'] = array_slice($pages, -self::C_keptPages, null, true);
            }
            $kept['until'] = $now + $wait;
            // Moved to the end, so that it comes after every other (and is kept) even should the
            // clock have gone back; a new sender pushes out the one quiet longest, and so does a new
            // browser (xpushedOutBrowser), among the browsers alone.
            unset($failures[$kind][$under]);
            $failures[$kind][$under] = $kept;
            if (count($failures['senders']) > self::C_keptSenders)
                $failures['senders'] = array_slice($failures['senders'], -self::C_keptSenders, null, true);
            $taken = ['taken' => true, 'wait' => $wait, 'spent' => $spent, 'under' => $under, 'kept' => true];
            return true;
        });
        return $kept ? $taken : $refused;
    }

    /**
     * The password that XtakePassword took for the page (taken, its reply) was right: the guess it
     * spent is given back, and it no longer counts, nor does the wait it brought. Under a browser,
     * whose wrong passwords are its own, those of the page all go with it. Under a sender they may
     * be another's who shares its address: this one alone goes, so that a guesser there keeps the
     * count and the wait it earned, and one page's password buys no guesses at another.
     */
    public function XforgetWrongPasswords(int $page, array $taken): void
    {
        $this->xwithLoginFailures(function (array &$failures, float $now) use ($page, $taken) {
            $under = $taken['under'];
            $entry = $failures['senders'][$under] ?? null;
            // A browser's wrong passwords are all of its page and its own: they all go.
            unset($failures['browsers'][$under]);
            if ($entry !== null) {
                $share = min(1, $entry['pages'][$page] ?? 0);
                $entry['count'] -= $share;
                $entry['pages'][$page] = ($entry['pages'][$page] ?? 0) - $share;
                if ($entry['pages'][$page] <= 0)
                    unset($entry['pages'][$page]);
                // The wait before this password was over when it was taken: none is left.
                $entry['until'] = min($entry['until'], $now);
                if ($entry['count'] > 0)
                    $failures['senders'][$under] = $entry;
                else
                    unset($failures['senders'][$under]);
            }
            if ($taken['spent'])
                $failures['budget']['left'] += 1;
            return true;
        });
    }

    /**
     * The browser ID of the request's cookie for the page, when the site signed it for this page,
     * its file and its present password; null otherwise: a cookie altered in any byte, one of
     * another page, and one given before the password changed are none.
     */
    public function XknownBrowser(int $page, string $pageFile, string $password): ?string
    {
        $cookie = $_COOKIE[self::C_knownName . $page] ?? null;
        if (!is_string($cookie) || !preg_match(self::C_knownCookiePattern, $cookie, $m))
            return null;
        $secret = $this->xsecret();
        return $secret !== null && hash_equals(self::xsignature($secret, $page, $pageFile, $password, $m[1]), $m[2]) ? $m[1] : null;
    }

    /**
     * Gives the browser, which gave the page's right password, a cookie for the page with an ID of
     * its own (see C_knownName). A logout leaves it: it names a browser, not a session.
     */
    public function XrememberBrowser(int $page, string $pageFile, string $password): void
    {
        $secret = $this->xsecret();
        if ($secret === null)
            return;
        $id = bin2hex(random_bytes(16));
        setcookie(self::C_knownName . $page, $id . '.' . self::xsignature($secret, $page, $pageFile, $password, $id),
            ['expires' => time() + self::C_knownLife, 'path' => '/', 'secure' => !empty($_SERVER['HTTPS']) && $_SERVER['HTTPS'] !== 'off',
             'httponly' => true, 'samesite' => 'Strict']);
    }

    /** The signature of a browser's cookie for a page: the password is signed by its hash alone. */
    private static function xsignature(string $secret, int $page, string $pageFile, string $password, string $id): string
    {
        return hash_hmac('sha256', json_encode([$page, $pageFile, hash('sha256', $password), $id], JSON_INVALID_UTF8_SUBSTITUTE), $secret);
    }

    /**
     * The site's secret that signs the browsers' cookies, kept beside the record of wrong passwords;
     * made at random the first time, in a file that the scripts' user alone reads and that is put in
     * place whole, so that a request at the same time reads the one or the other. Null when it
     * cannot be kept: no cookie is then given or read.
     */
    private function xsecret(): ?string
    {
        if ($this->secret !== null)
            return $this->secret;
        $path = $this->xkeptFile('secret');
        $secret = self::xreadSecret($path);
        if ($secret === null) {
            // tempnam makes a file that its owner alone reads and writes.
            $made = @tempnam(dirname($path), 'dzsite-new-');
            if ($made !== false && realpath(dirname($made)) === realpath(dirname($path))
                && @file_put_contents($made, random_bytes(self::C_secretBytes)) === self::C_secretBytes
                && !@link($made, $path) && self::xreadSecret($path) === null)
                // Not made by another request meanwhile, but there and not as written: replaced.
                @rename($made, $path);
            if ($made !== false)
                @unlink($made);
            $secret = self::xreadSecret($path);
            if ($secret === null)
                error_log("XWebSite: the secret that signs the browsers' cookies cannot be kept in $path");
        }
        return $this->secret = $secret;
    }

    /** The secret in the file, or null when it is not one: of another length, or readable by others than its owner, this user. */
    private static function xreadSecret(string $path): ?string
    {
        $file = @fopen($path, 'rb');
        if ($file === false)
            return null;
        try {
            $stat = fstat($file);
            if ($stat === false || ($stat['mode'] & 0077) !== 0 || (function_exists('posix_geteuid') && $stat['uid'] !== posix_geteuid()))
                return null;
            $secret = stream_get_contents($file, self::C_secretBytes + 1);
            return is_string($secret) && strlen($secret) === self::C_secretBytes ? $secret : null;
        } finally {
            fclose($file);
        }
    }

    /**
     * What a password for the page counts under: the browser known ("page#ID"), which has a count
     * of its own whoever else at its sender holds one, or else the sender, as without a cookie.
     */
    private static function xcounter(int $page, ?string $known, string $sender): string
    {
        return $known === null ? $sender : $page . '#' . $known;
    }

    /**
     * The browser whose count a new browser of the sender for the page pushes out of the full
     * browsers (kept in the order of their last wrong passwords): the one quiet longest, or, when
     * the sender already brought C_fullBrowsersPerSenderAndPage for the page, its own quiet
     * longest of them. So the cookies that one address gets for a page, once they hold that many
     * of the kept counts, push out their own rather than others', whose holders would count from a
     * first wrong password again.
     */
    private static function xpushedOutBrowser(array $browsers, int $page, string $sender): string
    {
        $prefix = $page . '#';
        $oldest = null;
        $ownOldest = null;
        $own = 0;
        foreach ($browsers as $key => $entry) {
            $oldest ??= (string) $key;
            if ($entry['from'] === $sender && str_starts_with((string) $key, $prefix)) {
                $ownOldest ??= (string) $key;
                if (++$own >= self::C_fullBrowsersPerSenderAndPage)
                    return $ownOldest;
            }
        }
        return $oldest;
    }

    /** Where the counts keep what a password counts under (xcounter): among the browsers or the senders. */
    private static function xkind(string $under): string
    {
        return str_contains($under, '#') ? 'browsers' : 'senders';
    }

    /** Who sent the request: the sender that its address (as the connection gives it) counts for. */
    private static function xsender(): string
    {
        return self::xsenderOf((string) ($_SERVER['REMOTE_ADDR'] ?? ''));
    }

    /**
     * The sender an address counts for: an IPv4 address itself, also when an IPv6 socket gives it as
     * ::ffff:a.b.c.d (so that the IPv4 visitors of a server on [::] stay apart) or a translator
     * gives it as 64:ff9b::a.b.c.d; an IPv6 address its /64 prefix ("2001:db8:1:2::/64"), all of
     * whose addresses one host may take; '?' for what is no address.
     */
    private static function xsenderOf(string $address): string
    {
        $packed = @inet_pton($address);
        if ($packed === false)
            return '?';
        if (strlen($packed) === 4)
            return inet_ntop($packed);
        if (str_starts_with($packed, str_repeat("\0", 10) . "\xff\xff") || str_starts_with($packed, "\0\x64\xff\x9b" . str_repeat("\0", 8)))
            return inet_ntop(substr($packed, 12));
        return inet_ntop(substr($packed, 0, 8) . str_repeat("\0", 8)) . '/64';
    }

    /** The whole seconds left of an entry's wait; never more than the longest, should the clock go back. */
    private static function xwaitLeft(array $entry, float $now): int
    {
        return min(self::C_longestLoginWait, max(0, (int) ceil($entry['until'] - $now)));
    }

    /**
     * The counts of wrong passwords as kept (senders: a sender (xsenderOf) => count, until, last and
     * pages, page index => its share of count, at most C_keptPages of them, in the order they were
     * last sent to; browsers: a browser of a page (C_knownKeyPattern) => count, until, last and
     * from, the sender that brought it, kept as a list of those four (xwrittenLoginFailures);
     * budget: left, at), with what does not read as such dropped
     * (a sender's pages alone when they do not, or add up to more than the count), those quiet for
     * C_forgetSender forgotten, and at most C_keptSenders senders and C_keptBrowsers browsers, the
     * last of each, in the order of their last wrong passwords. A last time after now (the clock
     * went back) counts as now; entries of the same time keep their order. The file is written in
     * that order, so that it is sorted again only when it was not.
     */
    private static function xreadLoginFailures(array $kept, float $now): array
    {
        $budget = $kept['budget'] ?? null;
        $budget = is_array($budget) && is_numeric($budget['left'] ?? null) && is_numeric($budget['at'] ?? null)
            ? ['left' => max(0.0, min(self::C_guessBudget, (float) $budget['left'])), 'at' => min($now, (float) $budget['at'])]
            : ['left' => (float) self::C_guessBudget, 'at' => $now];
        $forgotten = $now - self::C_forgetSender;
        $senders = [];
        foreach (is_array($kept['senders'] ?? null) ? $kept['senders'] : [] as $key => $entry) {
            $key = (string) $key;
            if (self::xreadsAsEntry($entry, $forgotten) && self::xsenderOf(explode('/', $key)[0]) === $key)
                $senders[$key] = ['count' => $entry['count'], 'until' => (float) $entry['until'], 'last' => min($now, (float) $entry['last']),
                    'pages' => self::xreadPages($entry['pages'] ?? null, $entry['count'])];
        }
        $browsers = [];
        foreach (is_array($kept['browsers'] ?? null) ? $kept['browsers'] : [] as $key => $entry) {
            $key = (string) $key;
            // The sender that brought a browser is only ever compared with another.
            if (is_array($entry) && count($entry) === 4 && is_string($entry[3] ?? null) && strlen($entry[3]) <= 64
                && self::xreadsAsEntry(['count' => $entry[0], 'until' => $entry[1], 'last' => $entry[2]], $forgotten)
                && preg_match(self::C_knownKeyPattern, $key))
                $browsers[$key] = ['count' => $entry[0], 'until' => (float) $entry[1], 'last' => min($now, (float) $entry[2]),
                    'from' => $entry[3]];
        }
        return ['budget' => $budget, 'senders' => self::xlastOf($senders, self::C_keptSenders),
            'browsers' => self::xlastOf($browsers, self::C_keptBrowsers)];
    }

    /** The counts as the file keeps them (xreadLoginFailures): a browser's entry as a list. */
    private static function xwrittenLoginFailures(array $failures): array
    {
        foreach ($failures['browsers'] as $key => $entry)
            $failures['browsers'][$key] = [$entry['count'], $entry['until'], $entry['last'], $entry['from']];
        return $failures;
    }

    /** Whether a kept entry has a count, its times, and a wrong password since forgotten (a time). */
    private static function xreadsAsEntry(mixed $entry, float $forgotten): bool
    {
        return is_array($entry) && is_int($entry['count'] ?? null) && $entry['count'] > 0
            && is_numeric($entry['until'] ?? null) && is_numeric($entry['last'] ?? null) && $entry['last'] > $forgotten;
    }

    /** The most entries of those that came last, in the order of their last times (kept for the same time). */
    private static function xlastOf(array $entries, int $most): array
    {
        $previous = -INF;
        foreach ($entries as $entry) {
            if ($entry['last'] < $previous) {
                uasort($entries, fn($a, $b) => $a['last'] <=> $b['last']);
                break;
            }
            $previous = $entry['last'];
        }
        return count($entries) > $most ? array_slice($entries, -$most, null, true) : $entries;
    }

    /**
     * A sender's pages as kept (page index => its share of the sender's count): the last C_keptPages
     * whose index and share read as such; none when those add up to more than count.
     */
    private static function xreadPages(mixed $kept, int $count): array
    {
        $pages = [];
        foreach (is_array($kept) ? $kept : [] as $page => $share)
            if (is_int($page) && $page >= 0 && $page <= 999999 && is_int($share) && $share > 0)
                $pages[$page] = $share;
        $pages = array_slice($pages, -self::C_keptPages, null, true);
        return array_sum($pages) <= $count ? $pages : [];
    }

    /** The file, beside the sessions, in which the site keeps what: its record of wrong passwords, its secret. */
    private function xkeptFile(string $what): string
    {
        $folder = session_save_path();
        $folder = $folder === '' ? sys_get_temp_dir() : substr($folder, strrpos(";" . $folder, ';'));
        return rtrim($folder, '/') . '/dzsite-' . $what . '-' . md5($this->root);
    }

    /**
     * Runs change (counts, now) on the site's counts of wrong passwords under the site's lock (a
     * file of its own beside them, never replaced), and writes them back when it returns true.
     * True when what change made is kept: false when the counts cannot be had (change is not run)
     * or what it made could not be written, the record then staying as it was. A record that is
     * there but cannot be read is logged, read as no counts and written so.
     */
    private function xwithLoginFailures(callable $change): bool
    {
        $path = $this->xkeptFile('logins') . '.json';
        $lockPath = $this->xkeptFile('lock');
        $lock = @fopen($lockPath, 'c');
        if ($lock === false || !flock($lock, LOCK_EX)) {
            error_log("XWebSite: the count of wrong passwords cannot be kept in $path");
            if ($lock !== false)
                fclose($lock);
            return false;
        }
        try {
            $now = microtime(true);
            $text = @file_get_contents($path, false, null, 0, self::C_loginFailuresBytes);
            $kept = $text === false ? [] : json_decode($text, true, 5);
            $unreadable = !is_array($kept) || ($text === false && file_exists($path));
            if ($unreadable) {
                error_log("XWebSite: the record of wrong passwords in $path cannot be read; its counts are lost");
                $kept = [];
            }
            $failures = self::xreadLoginFailures($kept, $now);
            // What change writes keeps the order and the bounds of what was read. A record that
            // could not be read is replaced in any case, so that it is logged once.
            return (!$change($failures, $now) && !$unreadable) || $this->xwriteLoginFailures($path, $failures, $lock, $lockPath);
        } finally {
            flock($lock, LOCK_UN);
            fclose($lock);
        }
    }

    /**
     * Puts the counts in place of the record at path, whole: written beside it first and moved
     * over it, so that a failed write (a full disk) leaves the record as it was, and every read
     * finds one record or the other, never a part. The first failure is logged, and so is the
     * first write after failures: the lock file's time (C_unwrittenMark) keeps that a failure was
     * logged, as a full disk takes no other mark. Not flushed to the disk, as the sessions beside
     * it are not: a record that a power cut leaves empty is logged and read as no counts.
     */
    private function xwriteLoginFailures(string $path, array $failures, $lock, string $lockPath): bool
    {
        $text = json_encode(self::xwrittenLoginFailures($failures));
        $new = $this->xkeptFile('new-logins');
        $written = @file_put_contents($new, $text) === strlen($text) && @rename($new, $path);
        $marked = (fstat($lock)['mtime'] ?? 0) === self::C_unwrittenMark;
        if (!$written) {
            @unlink($new);
            if (!$marked) {
                error_log("XWebSite: the record of wrong passwords cannot be written in $path; no password is taken until it can");
                @touch($lockPath, self::C_unwrittenMark);
            }
        } elseif ($marked) {
            error_log("XWebSite: the record of wrong passwords is written again in $path");
            @touch($lockPath);
        }
        return $written;
    }

    /**
     * Keeps the values a reply sent for the page in the session, under a new sequence number, and
     * returns that number. The session is opened again for this alone, so that device reads never
     * hold its lock.
     */
    public static function XrememberValues(int $page, array $values): int
    {
        // A visitor without a session gets every value with every update instead.
        if (!self::$sessionHeld)
            return 0;
        session_start();
        $sequence = ($_SESSION['sequence'] ?? 0) + 1;
        $_SESSION['sequence'] = $sequence;
        $seen = $_SESSION['seen'] ?? [];
        $seen[$page] = ['sequence' => $sequence, 'values' => $values];
        $_SESSION['seen'] = $seen;
        session_write_close();
        return $sequence;
    }

    /** The values that differ from those the reply numbered since sent; all when since is not the page's last. */
    public static function XchangedValues(int $page, int $since, array $values): array
    {
        $seen = $_SESSION['seen'][$page] ?? null;
        if ($seen === null || $seen['sequence'] !== $since)
            return $values;
        return array_filter($values, fn($v, $k) => !array_key_exists($k, $seen['values']) || $seen['values'][$k] !== $v,
            ARRAY_FILTER_USE_BOTH);
    }

    // ------------------------------------------------------------------ parameters of a page

    /** The server configuration's parameters of the page, by key; null (with a reply) when unreadable. */
    public function XpageParameters(int $page): ?array
    {
        $entries = $this->XparameterEntries();
        if ($entries === null) {
            self::XreplyError(500, 'the server configuration cannot be read');
            return null;
        }
        return array_filter($entries, fn($p) => in_array($page, $p['pages'], true));
    }

    /**
     * The object records of the page's object list that are bound to parameters: per record its
     * keys, range, preset ID, whether it may write, and its list of devices when it acts on all.
     */
    public function XpageRecords(int $page): array
    {
        $text = @file_get_contents($this->root . '/javascript/XObjectList_' . $page . '.js');
        if ($text === false)
            return [];
        $records = [];
        foreach (preg_split('/^G_objectList\[\d+\] =$/m', $text) as $entry) {
            $lists = [];
            foreach (['device', 'modType', 'modNum', 'channel', 'aux', 'param', 'deviceList'] as $name)
                $lists[$name] = preg_match('/^(?:toAllDevice:true, )?' . $name . ':\[([^\]\n]*)\]/m', $entry, $m)
                    ? array_map(fn($v) => trim($v, " \""), explode(',', $m[1])) : [];
            if (!preg_match('/^uimax:(-?\d+), uimin:(-?\d+),/m', $entry, $range) || $lists['device'] === [])
                continue;
            $keys = [];
            foreach ($lists['device'] as $i => $device)
                if (isset($lists['modType'][$i], $lists['modNum'][$i], $lists['channel'][$i], $lists['aux'][$i], $lists['param'][$i]))
                    $keys[] = strtoupper('0x' . substr($device, 2)) . '-' . $lists['modType'][$i] . '-' . $lists['modNum'][$i]
                        . '-' . $lists['channel'][$i] . '-' . $lists['aux'][$i] . '-' . $lists['param'][$i];
            $records[] = [
                'keys' => array_map(fn($k) => '0x' . substr($k, 2), $keys),
                'min' => (int) $range[2], 'max' => (int) $range[1],
                'preset' => preg_match('/^presetID:(-?\d+)/m', $entry, $p) ? (int) $p[1] : null,
                'controllable' => !preg_match('/^nonControl:true,$/m', $entry)
                    && preg_match('/^objType:"([A-Za-z]+)"/m', $entry, $kind) && preg_match(self::C_writingKinds, $kind[1]),
                'allDevices' => preg_match('/^toAllDevice:true, /m', $entry) ? $lists['deviceList'] : [],
            ];
        }
        return $records;
    }

    /**
     * The parameter that a write of value to key on the page reaches, or null with the reply: 403
     * when no controllable record of the page carries the key (a meter, or a record marked
     * non-controllable, showing the same parameter as a control does not make it writable, nor one
     * of its own) (or, for a record that acts on all devices, the device is not one of its devices
     * and of the project), 422 when the value lies
     * outside the record's range (and is not its preset).
     */
    public function XwritableParameter(int $page, string $key, int $value): ?array
    {
        $parameters = $this->XpageParameters($page);
        if ($parameters === null)
            return null;
        $wanted = self::XparseKey($key);
        $outOfRange = false;
        foreach ($this->XpageRecords($page) as $record) {
            if (!$record['controllable'])
                continue;
            foreach ($record['keys'] as $own) {
                $base = self::XparseKey($own);
                if ($base === null || !isset($parameters[$own]))
                    continue;
                $sameAddress = array_slice($base, 1) == array_slice($wanted, 1);
                $reached = $own === $key;
                if (!$reached && $sameAddress && $record['allDevices'] !== []) {
                    $listed = array_map(fn($d) => strtoupper('0x' . substr($d, 2)), $record['allDevices']);
                    $devices = $this->XprojectDevices() ?? [];
                    $reached = in_array(strtoupper($wanted['dev']), $listed, true) && in_array($wanted['dev'], $devices, true);
                }
                if (!$reached)
                    continue;
                if (($value >= $record['min'] && $value <= $record['max']) || $value === $record['preset'])
                    return ['name' => $parameters[$own]['name']] + $wanted;
                $outOfRange = true;
            }
        }
        if ($outOfRange)
            self::XreplyError(422, 'value out of the range of the parameter');
        else
            self::XreplyError(403, 'not a parameter of this page');
        return null;
    }

    // ------------------------------------------------------------------ device values

    /**
     * The current values of the parameters (key => parameter), by key; null where a device could
     * not be read. Each device is asked with multi-reads of up to 70 parameters, all within the
     * request's device budget. failed receives the reasons.
     */
    public function XreadValues(array $parameters, array &$failed = []): array
    {
        $values = array_fill_keys(array_keys($parameters), null);
        $byDevice = [];
        foreach ($parameters as $key => $parameter)
            $byDevice[$parameter['dev']][$key] = $parameter;
        foreach ($byDevice as $device => $list) {
            $address = $this->xdeviceAddress($device);
            if ($address === null) {
                $failed[] = "device $device has no known address";
                continue;
            }
            foreach (array_chunk($list, XBrivantaFrame::C_maxRecords, true) as $chunk) {
                $request = XBrivantaFrame::XbuildMultiReadRequest('', XBrivantaFrame::XaddressOfDevice((int) hexdec(substr($device, 2))), array_values($chunk));
                $error = null;
                $reply = XBrivantaLink::Xexchange($address[0], $address[1], $request, $this->deadline, $error);
                $records = $reply === null ? null : XBrivantaFrame::XreadMultiWriteReply($reply, strlen($reply), $error);
                if ($records === null) {
                    $failed[] = "device $device: $error";
                    break;
                }
                foreach ($records as $r) {
                    $key = $device . '-' . $r['mt'] . '-' . $r['mod'] . '-' . $r['ch'] . '-' . $r['aux'] . '-' . $r['param'];
                    if (array_key_exists($key, $chunk))
                        $values[$key] = $r['value'];
                }
            }
        }
        return $values;
    }

    /** Sets the parameter to value on its device; false with the reason in error. */
    public function XwriteValue(array $parameter, int $value, ?string &$error = null): bool
    {
        $address = $this->xdeviceAddress($parameter['dev']);
        if ($address === null) {
            $error = 'device ' . $parameter['dev'] . ' has no known address';
            return false;
        }
        $request = XBrivantaFrame::XbuildWriteRequest('', XBrivantaFrame::XaddressOfDevice((int) hexdec(substr($parameter['dev'], 2))), $parameter, $value);
        $reply = XBrivantaLink::Xexchange($address[0], $address[1], $request, $this->deadline, $error);
        return $reply !== null && XBrivantaFrame::XreadSingleReply($reply, strlen($reply), $error) !== null;
    }
}
