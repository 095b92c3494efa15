ROOT 0..127
  KEY_VALUE_GROUP 0..11
    KEY_VALUE 0..5
      KEYS 0..1
        BARE_KEY 0..1
          BARE_KEY 0..1 "a"
      WHITESPACE 1..2 " "
      EQUAL 2..3 "="
      WHITESPACE 3..4 " "
      INTEGER_DEC 4..5
        INTEGER_DEC 4..5 "1"
    KEY_VALUE 5..11
      LINE_BREAK 5..6 "\n"
      KEYS 6..7
        BARE_KEY 6..7
          BARE_KEY 6..7 "b"
      WHITESPACE 7..8 " "
      EQUAL 8..9 "="
      WHITESPACE 9..10 " "
      INTEGER_DEC 10..11
        INTEGER_DEC 10..11 "2"
  LINE_BREAK 11..12 "\n"
  LINE_BREAK 12..13 "\n"
  KEY_VALUE_GROUP 13..34
    KEY_VALUE 13..18
      KEYS 13..14
        BARE_KEY 13..14
          BARE_KEY 13..14 "c"
      WHITESPACE 14..15 " "
      EQUAL 15..16 "="
      WHITESPACE 16..17 " "
      INTEGER_DEC 17..18
        INTEGER_DEC 17..18 "3"
    KEY_VALUE 18..34
      LINE_BREAK 18..19 "\n"
      COMMENT 19..28 "# above d"
      LINE_BREAK 28..29 "\n"
      KEYS 29..30
        BARE_KEY 29..30
          BARE_KEY 29..30 "d"
      WHITESPACE 30..31 " "
      EQUAL 31..32 "="
      WHITESPACE 32..33 " "
      INTEGER_DEC 33..34
        INTEGER_DEC 33..34 "4"
  LINE_BREAK 34..35 "\n"
  LINE_BREAK 35..36 "\n"
  DANGLING_COMMENT_GROUP 36..65
    COMMENT 36..65 "# dangling, then a blank line"
  LINE_BREAK 65..66 "\n"
  LINE_BREAK 66..67 "\n"
  KEY_VALUE_GROUP 67..104
    KEY_VALUE 67..104
      COMMENT 67..78 "# two lines"
      LINE_BREAK 78..79 "\n"
      COMMENT 79..88 "# above e"
      LINE_BREAK 88..89 "\n"
      KEYS 89..90
        BARE_KEY 89..90
          BARE_KEY 89..90 "e"
      WHITESPACE 90..91 " "
      EQUAL 91..92 "="
      WHITESPACE 92..93 " "
      INTEGER_DEC 93..104
        INTEGER_DEC 93..94 "5"
        WHITESPACE 94..95 " "
        COMMENT 95..104 "# after e"
  LINE_BREAK 104..105 "\n"
  DANGLING_COMMENT_GROUP 105..126
    COMMENT 105..126 "# dangling at the end"
  LINE_BREAK 126..127 "\n"
