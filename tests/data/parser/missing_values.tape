ROOT 0..38
  KEY_VALUE_GROUP 0..31
    KEY_VALUE 0..3
      KEYS 0..1
        BARE_KEY 0..1
          BARE_KEY 0..1 "a"
      WHITESPACE 1..2 " "
      EQUAL 2..3 "="
      INVALID_TOKEN 3..3
    KEY_VALUE 3..11
      LINE_BREAK 3..4 "\n"
      KEYS 4..5
        BARE_KEY 4..5
          BARE_KEY 4..5 "b"
      WHITESPACE 5..6 " "
      EQUAL 6..7 "="
      WHITESPACE 7..8 " "
      INVALID_TOKEN 8..8
      COMMENT 8..11 "# c"
    KEY_VALUE 11..17
      LINE_BREAK 11..12 "\n"
      KEYS 12..13
        BARE_KEY 12..13
          BARE_KEY 12..13 "c"
      WHITESPACE 13..14 " "
      EQUAL 14..15 "="
      WHITESPACE 15..16 " "
      KEY_VALUE 16..17
        KEYS 16..17
          BARE_KEY 16..17
            BARE_KEY 16..17 "d"
    KEY_VALUE 17..25
      LINE_BREAK 17..18 "\n"
      KEYS 18..19
        BARE_KEY 18..19
          BARE_KEY 18..19 "e"
      WHITESPACE 19..20 " "
      EQUAL 20..21 "="
      WHITESPACE 21..22 " "
      INVALID_TOKEN 22..25
        BRACKET_END 22..23 "]"
        WHITESPACE 23..24 " "
        BARE_KEY 24..25 "x"
    KEY_VALUE 25..31
      LINE_BREAK 25..26 "\n"
      KEYS 26..27
        BARE_KEY 26..27
          BARE_KEY 26..27 "f"
      WHITESPACE 27..28 " "
      EQUAL 28..29 "="
      WHITESPACE 29..30 " "
      INTEGER_DEC 30..31
        INTEGER_DEC 30..31 "1"
  WHITESPACE 31..32 " "
  BARE_KEY 32..33 "g"
  WHITESPACE 33..34 " "
  EQUAL 34..35 "="
  WHITESPACE 35..36 " "
  INTEGER_DEC 36..37 "2"
  LINE_BREAK 37..38 "\n"
error expected-value 3..4
error expected-value 6..7
error expected-value 16..17
error expected-value 22..25
error expected-line-break 32..33
