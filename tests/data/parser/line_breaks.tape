ROOT 0..20
  KEY_VALUE_GROUP 0..12
    KEY_VALUE 0..5
      KEYS 0..1
        BARE_KEY 0..1
          BARE_KEY 0..1 "a"
      WHITESPACE 1..2 " "
      EQUAL 2..3 "="
      WHITESPACE 3..4 " "
      INTEGER_DEC 4..5
        INTEGER_DEC 4..5 "1"
    KEY_VALUE 5..12
      LINE_BREAK 5..7 "\r\n"
      KEYS 7..8
        BARE_KEY 7..8
          BARE_KEY 7..8 "b"
      WHITESPACE 8..9 " "
      EQUAL 9..10 "="
      WHITESPACE 10..11 " "
      INTEGER_DEC 11..12
        INTEGER_DEC 11..12 "2"
  INVALID_TOKEN 12..13 "\r"
  LINE_BREAK 13..15 "\r\n"
  DANGLING_COMMENT_GROUP 15..18
    COMMENT 15..18 "# c"
  LINE_BREAK 18..20 "\r\n"
error invalid-line-break 12..13
error expected-line-break 12..13
