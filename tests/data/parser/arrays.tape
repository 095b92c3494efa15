ROOT 0..101
  KEY_VALUE_GROUP 0..100
    KEY_VALUE 0..82
      KEYS 0..1
        BARE_KEY 0..1
          BARE_KEY 0..1 "a"
      WHITESPACE 1..2 " "
      EQUAL 2..3 "="
      WHITESPACE 3..4 " "
      ARRAY 4..82
        BRACKET_START 4..5 "["
        WHITESPACE 5..6 " "
        COMMENT 6..15 "# after ["
        LINE_BREAK 15..16 "\n"
        WHITESPACE 16..18 "  "
        VALUE_WITH_COMMA_GROUP 18..57
          INTEGER_DEC 18..31
            COMMENT 18..27 "# above 1"
            LINE_BREAK 27..28 "\n"
            WHITESPACE 28..30 "  "
            INTEGER_DEC 30..31 "1"
          COMMA 31..32
            COMMA 31..32 ","
          INTEGER_DEC 32..46
            LINE_BREAK 32..33 "\n"
            WHITESPACE 33..35 "  "
            INTEGER_DEC 35..36 "2"
            WHITESPACE 36..37 " "
            COMMENT 37..46 "# after 2"
          COMMA 46..50
            LINE_BREAK 46..47 "\n"
            WHITESPACE 47..49 "  "
            COMMA 49..50 ","
          WHITESPACE 50..51 " "
          INTEGER_DEC 51..52
            INTEGER_DEC 51..52 "3"
          INTEGER_DEC 52..56
            LINE_BREAK 52..53 "\n"
            WHITESPACE 53..55 "  "
            INTEGER_DEC 55..56 "4"
          COMMA 56..57
            COMMA 56..57 ","
        LINE_BREAK 57..58 "\n"
        LINE_BREAK 58..59 "\n"
        WHITESPACE 59..61 "  "
        DANGLING_COMMENT_GROUP 61..80
          COMMENT 61..80 "# dangling before ]"
        LINE_BREAK 80..81 "\n"
        BRACKET_END 81..82 "]"
    KEY_VALUE 82..100
      LINE_BREAK 82..83 "\n"
      KEYS 83..84
        BARE_KEY 83..84
          BARE_KEY 83..84 "b"
      WHITESPACE 84..85 " "
      EQUAL 85..86 "="
      WHITESPACE 86..87 " "
      ARRAY 87..100
        BRACKET_START 87..88 "["
        VALUE_WITH_COMMA_GROUP 88..98
          INTEGER_DEC 88..89
            INTEGER_DEC 88..89 "1"
          COMMA 89..90
            COMMA 89..90 ","
          WHITESPACE 90..91 " "
          ARRAY 91..97
            BRACKET_START 91..92 "["
            VALUE_WITH_COMMA_GROUP 92..96
              INTEGER_DEC 92..93
                INTEGER_DEC 92..93 "2"
              COMMA 93..94
                COMMA 93..94 ","
              WHITESPACE 94..95 " "
              INTEGER_DEC 95..96
                INTEGER_DEC 95..96 "3"
            BRACKET_END 96..97 "]"
          COMMA 97..98
            COMMA 97..98 ","
        WHITESPACE 98..99 " "
        BRACKET_END 99..100 "]"
  LINE_BREAK 100..101 "\n"
