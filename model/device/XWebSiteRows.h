#pragma once
// The fixed rows of a web site's home page, password list and web server configuration, as the
// device's web server reads them. Data only (XWebSiteRowsData.cpp); the site compiler assembles
// the rows that carry a site's own values around the parts given here.

struct XWebSiteRows
{
    /** Home page rows 1 and 2; row 3 around the brand; rows 4 and 5; row 6 around the brand; row 7. */
    static const char* const C_homeHead[2];
    static const char* const C_titleBegin;
    static const char* const C_titleEnd;
    static const char* const C_styleAndBody[2];
    static const char* const C_headerBegin;
    static const char* const C_headerEnd;
    static const char* const C_buttonList;
    /** Row 8 around the page name and the button's target; the login script's part of a target. */
    static const char* const C_buttonBegin;
    static const char* const C_buttonMiddle;
    static const char* const C_buttonEnd;
    static const char* const C_loginTarget;
    /** Rows 9 and 10 (the second around the application name): a site without objects. */
    static const char* const C_noPage;
    static const char* const C_useApplicationBegin;
    static const char* const C_useApplicationEnd;
    /** Row 11. */
    static const char* const C_homeEnd;

    /** Password list rows 1, 2 (around the page file name and the password) and 3. */
    static const char* const C_passwordBegin;
    static const char* const C_passwordPageBegin;
    static const char* const C_passwordPageMiddle;
    static const char* const C_passwordPageEnd;
    static const char* const C_passwordEnd;

    /** Web server configuration rows 1 and 2, and 4. */
    static const char* const C_configurationHead[2];
    static const char* const C_configurationEnd;

    /** The lines a failed page and a failed configuration append to the compile's error text. */
    static const char* const C_pageFailure;
    static const char* const C_configurationFailure;
};
