ROOT 0..65
  KEY_VALUE_GROUP 0..60
    KEY_VALUE 0..13
      KEYS 0..9
        BARE_KEY 0..1
          BARE_KEY 0..1 "a"
        WHITESPACE 1..2 " "
        DOT 2..3 "."
        WHITESPACE 3..4 " "
        BARE_KEY 4..5
          BARE_KEY 4..5 "b"
        DOT 5..6 "."
        BASIC_STRING 6..9
          BASIC_STRING 6..9 "\"c\""
      WHITESPACE 9..10 " "
      EQUAL 10..11 "="
      WHITESPACE 11..12 " "
      INTEGER_DEC 12..13
        INTEGER_DEC 12..13 "1"
    KEY_VALUE 13..21
      LINE_BREAK 13..14 "\n"
      KEYS 14..17
        BARE_KEY 14..15
          BARE_KEY 14..15 "1"
        DOT 15..16
          DOT 15..16 "."
        BARE_KEY 16..17
          BARE_KEY 16..17 "5"
      WHITESPACE 17..18 " "
      EQUAL 18..19 "="
      WHITESPACE 19..20 " "
      INTEGER_DEC 20..21
        INTEGER_DEC 20..21 "2"
    KEY_VALUE 21..29
      LINE_BREAK 21..22 "\n"
      KEYS 22..25
        BARE_KEY 22..25
          BARE_KEY 22..25 "1e5"
      WHITESPACE 25..26 " "
      EQUAL 26..27 "="
      WHITESPACE 27..28 " "
      INTEGER_DEC 28..29
        INTEGER_DEC 28..29 "3"
    KEY_VALUE 29..38
      LINE_BREAK 29..30 "\n"
      KEYS 30..34
        BARE_KEY 30..34
          BARE_KEY 30..34 "true"
      WHITESPACE 34..35 " "
      EQUAL 35..36 "="
      WHITESPACE 36..37 " "
      INTEGER_DEC 37..38
        INTEGER_DEC 37..38 "4"
    KEY_VALUE 38..53
      LINE_BREAK 38..39 "\n"
      KEYS 39..49
        BARE_KEY 39..49
          BARE_KEY 39..49 "2024-01-01"
      WHITESPACE 49..50 " "
      EQUAL 50..51 "="
      WHITESPACE 51..52 " "
      INTEGER_DEC 52..53
        INTEGER_DEC 52..53 "5"
    KEY_VALUE 53..60
      LINE_BREAK 53..54 "\n"
      KEYS 54..56
        BARE_KEY 54..55
          BARE_KEY 54..55 "d"
        DOT 55..56 "."
      WHITESPACE 56..57 " "
      EQUAL 57..58 "="
      WHITESPACE 58..59 " "
      INTEGER_DEC 59..60
        INTEGER_DEC 59..60 "6"
  LINE_BREAK 60..61 "\n"
  KEY_VALUE_GROUP 61..64
    KEY_VALUE 61..64
      INVALID_TOKEN 61..61
        INVALID_TOKEN 61..61
      EQUAL 61..62 "="
      WHITESPACE 62..63 " "
      INTEGER_DEC 63..64
        INTEGER_DEC 63..64 "7"
  LINE_BREAK 64..65 "\n"
error forbidden-keys-last-period 57..58
error expected-key 61..62
