ROOT 0..39
  TABLE 0..9
    BRACKET_START 0..1 "["
    KEYS 1..2
      BARE_KEY 1..2
        BARE_KEY 1..2 "t"
    LINE_BREAK 2..3 "\n"
    KEY_VALUE_GROUP 3..8
      KEY_VALUE 3..8
        KEYS 3..4
          BARE_KEY 3..4
            BARE_KEY 3..4 "x"
        WHITESPACE 4..5 " "
        EQUAL 5..6 "="
        WHITESPACE 6..7 " "
        INTEGER_DEC 7..8
          INTEGER_DEC 7..8 "1"
    LINE_BREAK 8..9 "\n"
  ARRAY_OF_TABLE 9..14
    DOUBLE_BRACKET_START 9..11 "[["
    KEYS 11..12
      BARE_KEY 11..12
        BARE_KEY 11..12 "a"
    BRACKET_END 12..13 "]"
    LINE_BREAK 13..14 "\n"
  TABLE 14..21
    BRACKET_START 14..15 "["
    WHITESPACE 15..16 " "
    INVALID_TOKEN 16..16
      INVALID_TOKEN 16..16
    BRACKET_START 16..17 "["
    BARE_KEY 17..18 "b"
    BRACKET_END 18..19 "]"
    BRACKET_END 19..20 "]"
    LINE_BREAK 20..21 "\n"
  TABLE 21..31
    BRACKET_START 21..22 "["
    KEYS 22..23
      BARE_KEY 22..23
        BARE_KEY 22..23 "u"
    BRACKET_END 23..24 "]"
    WHITESPACE 24..25 " "
    BARE_KEY 25..26 "y"
    WHITESPACE 26..27 " "
    EQUAL 27..28 "="
    WHITESPACE 28..29 " "
    INTEGER_DEC 29..30 "1"
    LINE_BREAK 30..31 "\n"
  TABLE 31..39
    BRACKET_START 31..32 "["
    KEYS 32..33
      BARE_KEY 32..33
        BARE_KEY 32..33 "v"
    BRACKET_END 33..34 "]"
    WHITESPACE 34..35 " "
    COMMENT 35..38 "# c"
    LINE_BREAK 38..39 "\n"
error expected-bracket-end 2..3
error expected-double-bracket-end 12..13
error expected-key 16..17
error expected-bracket-end 16..17
error expected-line-break 25..26
