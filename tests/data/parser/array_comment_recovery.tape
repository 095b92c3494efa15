ROOT 0..53
  KEY_VALUE_GROUP 0..52
    KEY_VALUE 0..52
      KEYS 0..1
        BARE_KEY 0..1
          BARE_KEY 0..1 "a"
      WHITESPACE 1..2 " "
      EQUAL 2..3 "="
      WHITESPACE 3..4 " "
      ARRAY 4..52
        BRACKET_START 4..5 "["
        LINE_BREAK 5..6 "\n"
        WHITESPACE 6..8 "  "
        VALUE_WITH_COMMA_GROUP 8..10
          INTEGER_DEC 8..9
            INTEGER_DEC 8..9 "1"
          COMMA 9..10
            COMMA 9..10 ","
        LINE_BREAK 10..11 "\n"
        WHITESPACE 11..13 "  "
        VALUE_WITH_COMMA_GROUP 13..29
          INVALID_TOKEN 13..29
            COMMENT 13..29 "# leads no value"
        LINE_BREAK 29..30 "\n"
        WHITESPACE 30..32 "  "
        VALUE_WITH_COMMA_GROUP 32..46
          INVALID_TOKEN 32..46
            COMMENT 32..46 "# nor this one"
        LINE_BREAK 46..47 "\n"
        WHITESPACE 47..49 "  "
        VALUE_WITH_COMMA_GROUP 49..50
          INVALID_TOKEN 49..50
            EQUAL 49..50 "="
        LINE_BREAK 50..51 "\n"
        BRACKET_END 51..52 "]"
  LINE_BREAK 52..53 "\n"
error expected-value 13..29
error expected-value 32..46
error expected-value 49..50
