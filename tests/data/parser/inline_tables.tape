ROOT 0..83
  KEY_VALUE_GROUP 0..82
    KEY_VALUE 0..75
      KEYS 0..1
        BARE_KEY 0..1
          BARE_KEY 0..1 "a"
      WHITESPACE 1..2 " "
      EQUAL 2..3 "="
      WHITESPACE 3..4 " "
      INLINE_TABLE 4..75
        BRACE_START 4..5 "{"
        WHITESPACE 5..6 " "
        COMMENT 6..15 "# after {"
        LINE_BREAK 15..16 "\n"
        WHITESPACE 16..18 "  "
        KEY_VALUE_WITH_COMMA_GROUP 18..51
          KEY_VALUE 18..35
            COMMENT 18..27 "# above x"
            LINE_BREAK 27..28 "\n"
            WHITESPACE 28..30 "  "
            KEYS 30..31
              BARE_KEY 30..31
                BARE_KEY 30..31 "x"
            WHITESPACE 31..32 " "
            EQUAL 32..33 "="
            WHITESPACE 33..34 " "
            INTEGER_DEC 34..35
              INTEGER_DEC 34..35 "1"
          COMMA 35..36
            COMMA 35..36 ","
          KEY_VALUE 36..44
            LINE_BREAK 36..37 "\n"
            WHITESPACE 37..39 "  "
            KEYS 39..40
              BARE_KEY 39..40
                BARE_KEY 39..40 "y"
            WHITESPACE 40..41 " "
            EQUAL 41..42 "="
            WHITESPACE 42..43 " "
            INTEGER_DEC 43..44
              INTEGER_DEC 43..44 "2"
          WHITESPACE 44..45 " "
          KEY_VALUE 45..50
            KEYS 45..46
              BARE_KEY 45..46
                BARE_KEY 45..46 "z"
            WHITESPACE 46..47 " "
            EQUAL 47..48 "="
            WHITESPACE 48..49 " "
            INTEGER_DEC 49..50
              INTEGER_DEC 49..50 "3"
          COMMA 50..51
            COMMA 50..51 ","
        LINE_BREAK 51..52 "\n"
        WHITESPACE 52..54 "  "
        DANGLING_COMMENT_GROUP 54..73
          COMMENT 54..73 "# dangling before }"
        LINE_BREAK 73..74 "\n"
        BRACE_END 74..75 "}"
    KEY_VALUE 75..82
      LINE_BREAK 75..76 "\n"
      KEYS 76..77
        BARE_KEY 76..77
          BARE_KEY 76..77 "b"
      WHITESPACE 77..78 " "
      EQUAL 78..79 "="
      WHITESPACE 79..80 " "
      INLINE_TABLE 80..82
        BRACE_START 80..81 "{"
        BRACE_END 81..82 "}"
  LINE_BREAK 82..83 "\n"
