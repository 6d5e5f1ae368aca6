#pragma once
// The fixed rows of a web control page and of its object-list script, as the device's web server
// and its page scripts read them. Data only (XWebPageRowsData.cpp); the page writer assembles the
// rows that carry a page's own values around the parts given here.

struct XWebPageRows
{
    /** Page rows 1 and 2: document type, head and viewport. */
    static const char* const C_head[2];
    /** Row 3 around the brand and the page name: "<title>{brand} Web Control - {page_name}</title>". */
    static const char* const C_titleBegin;
    static const char* const C_titleMiddle;
    static const char* const C_titleEnd;
    /** Rows 4 to 15: the style sheets, every one on every page. */
    static const char* const C_styleSheets[12];
    /** Rows 16 and 17: the base script of panel type 0 and of panel type 1. */
    static const char* const C_baseScripts[2];
    /** Row 18 around the page index: the page's object-list script. */
    static const char* const C_objectListBegin;
    static const char* const C_objectListEnd;
    /** Rows 19 to 29: the kind scripts, every one on every page. */
    static const char* const C_kindScripts[11];
    /** Rows 30 and 31: end of the head, the body that runs the object list. */
    static const char* const C_bodyBegin[2];
    /** Row 32 around the page name: the page header. */
    static const char* const C_headerBegin;
    static const char* const C_headerEnd;
    /** Rows 33 and 34: the Home button and the opening of the objects' block. */
    static const char* const C_homeAndBlock[2];
    /** Rows 36 and 37 (the second around the application name): a page without script entries. */
    static const char* const C_noObjects;
    static const char* const C_useApplicationBegin;
    static const char* const C_useApplicationEnd;
    /** Rows 38 and 39: the end of the page. */
    static const char* const C_end[2];

    /** Script rows 1 and 2 around the page index and the child count, row 3, and row 5. */
    static const char* const C_scriptPageIndexBegin;
    static const char* const C_scriptObjectListBegin;
    static const char* const C_scriptPageIndexEnd;
    static const char* const C_scriptObjectListEnd;
    static const char* const C_scriptInitBegin;
    static const char* const C_scriptInitEnd;
    /** The head of a script entry around its index: "G_objectList[{index}] =\n{\n". */
    static const char* const C_entryBegin;
    static const char* const C_entryOpen;
    /** The close of a script entry. */
    static const char* const C_entryEnd;

    /** The id stem that the HTML rows of the objects carry in place of "X_{component ID}". */
    static const char* const C_idStem;
    /** The HTML blocks of the drawing items, row by row (empty rows end a block). */
    static const char* const C_ellipseBlock[2];
    static const char* const C_rectangleBlock[2];
    static const char* const C_lineBlock[2];
    static const char* const C_imageBlock[2];
    static const char* const C_labelBlock[3];
    static const char* const C_pageButtonBlock[4];
    /** The block of an object without a web form of its own: a box with its name. */
    static const char* const C_boxBlock[3];
    /** The script kinds (objType) of the drawing items. */
    static const char* const C_solidEllipseType;
    static const char* const C_ellipseType;
    static const char* const C_solidRectangleType;
    static const char* const C_rectangleType;
    static const char* const C_lineType;
    static const char* const C_imageType;
    static const char* const C_labelType;
    static const char* const C_pageButtonType;
    static const char* const C_pageImageButtonType;
    static const char* const C_boxType;


};
