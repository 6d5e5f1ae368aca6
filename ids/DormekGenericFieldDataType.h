#pragma once
// Data types and checksum kinds of the fields of generic protocol messages (FIELD_D_TYPE and
// CS_TYPE). Plain integers in the descriptions and in XML.

/** How a field's value is held and laid out on the wire. */
enum DormekGenericFieldDataType
{
    DORMEK_GENERIC_FIELD_BINARY = 0,             ///< raw bytes, WIDTH of them
    DORMEK_GENERIC_FIELD_UINT8 = 10,
    DORMEK_GENERIC_FIELD_UINT16 = 11,
    DORMEK_GENERIC_FIELD_UINT32 = 12,
    DORMEK_GENERIC_FIELD_UINT64 = 13,
    DORMEK_GENERIC_FIELD_INT8 = 14,
    DORMEK_GENERIC_FIELD_INT16 = 15,
    DORMEK_GENERIC_FIELD_INT32 = 16,
    DORMEK_GENERIC_FIELD_INT64 = 17,
    DORMEK_GENERIC_FIELD_DOUBLE = 18,
    DORMEK_GENERIC_FIELD_FLOAT = 19,
    DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE = 20,   ///< sent as TRUE or FALSE
    DORMEK_GENERIC_FIELD_BOOL_YES_NO = 21,       ///< sent as YES or NO
    DORMEK_GENERIC_FIELD_BOOL_ON_OFF = 22,       ///< sent as ON or OFF
    DORMEK_GENERIC_FIELD_TEXT = 30,              ///< ASCII text
    DORMEK_GENERIC_FIELD_TEXT_SINGLE_QUOTED = 31,
    DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED = 32,
    DORMEK_GENERIC_FIELD_HEX_BYTE_TEXT = 33,     ///< one byte as two hex digits
    DORMEK_GENERIC_FIELD_DOUBLE_TEXT = 34,       ///< floating point as decimal text
    DORMEK_GENERIC_FIELD_INT32_TEXT = 35,        ///< 32-bit integer as decimal text
    DORMEK_GENERIC_FIELD_BASE96 = 40,            ///< 0x12 and three base-96 digits
    DORMEK_GENERIC_FIELD_BYTE_PLUS_32 = 41,      ///< one byte: value + 32
    DORMEK_GENERIC_FIELD_ONE_BASED_BYTE = 42,    ///< one byte: value - 1 + 32
    DORMEK_GENERIC_FIELD_CHECKSUM = 100,
    DORMEK_GENERIC_FIELD_NONE = 1000             ///< no type: the field carries nothing
};

/** How a checksum field is computed over the covered bytes. */
enum DormekGenericChecksumType
{
    DORMEK_GENERIC_CHECKSUM_SUM = 0,          ///< 32-bit byte sum, right-aligned big-endian
    DORMEK_GENERIC_CHECKSUM_SUM_MOD96 = 1,    ///< one byte: (sum mod 256) mod 96 + 32
    DORMEK_GENERIC_CHECKSUM_CRC16 = 2,        ///< CRC-16/ARC
    DORMEK_GENERIC_CHECKSUM_XOR = 3           ///< one byte: XOR of the bytes
};

/** True for the types sent as text (30 to 35). */
inline bool XisGenericTextSentFieldType(int type)
{
    return type >= DORMEK_GENERIC_FIELD_TEXT && type <= DORMEK_GENERIC_FIELD_INT32_TEXT;
}

/** True for the text types proper (30 to 32). */
inline bool XisGenericTextFieldType(int type)
{
    return type >= DORMEK_GENERIC_FIELD_TEXT && type <= DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED;
}
