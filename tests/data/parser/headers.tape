ROOT 0..95
  TABLE 0..31
    COMMENT 0..9 "# above t"
    LINE_BREAK 9..10 "\n"
    BRACKET_START 10..11 "["
    KEYS 11..12
      BARE_KEY 11..12
        BARE_KEY 11..12 "t"
    BRACKET_END 12..13 "]"
    WHITESPACE 13..14 " "
    COMMENT 14..23 "# after t"
    LINE_BREAK 23..24 "\n"
    KEY_VALUE_GROUP 24..29
      KEY_VALUE 24..29
        KEYS 24..25
          BARE_KEY 24..25
            BARE_KEY 24..25 "x"
        WHITESPACE 25..26 " "
        EQUAL 26..27 "="
        WHITESPACE 27..28 " "
        INTEGER_DEC 28..29
          INTEGER_DEC 28..29 "1"
    LINE_BREAK 29..30 "\n"
    LINE_BREAK 30..31 "\n"
  ARRAY_OF_TABLE 31..95
    COMMENT 31..42 "# above aot"
    LINE_BREAK 42..43 "\n"
    COMMENT 43..54 "# two lines"
    LINE_BREAK 54..55 "\n"
    DOUBLE_BRACKET_START 55..57 "[["
    KEYS 57..60
      BARE_KEY 57..60
        BARE_KEY 57..60 "aot"
    DOUBLE_BRACKET_END 60..62 "]]"
    LINE_BREAK 62..63 "\n"
    KEY_VALUE_GROUP 63..68
      KEY_VALUE 63..68
        KEYS 63..64
          BARE_KEY 63..64
            BARE_KEY 63..64 "y"
        WHITESPACE 64..65 " "
        EQUAL 65..66 "="
        WHITESPACE 66..67 " "
        INTEGER_DEC 67..68
          INTEGER_DEC 67..68 "2"
    LINE_BREAK 68..69 "\n"
    DANGLING_COMMENT_GROUP 69..94
      COMMENT 69..94 "# dangling before the end"
    LINE_BREAK 94..95 "\n"
