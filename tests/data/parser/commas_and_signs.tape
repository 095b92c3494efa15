ROOT 0..21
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
    COMMA 5..6
      COMMA 5..6 ","
    KEY_VALUE 6..12
      LINE_BREAK 6..7 "\n"
      KEYS 7..8
        BARE_KEY 7..8
          BARE_KEY 7..8 "b"
      WHITESPACE 8..9 " "
      EQUAL 9..10 "="
      WHITESPACE 10..11 " "
      INTEGER_DEC 11..12
        INTEGER_DEC 11..12 "2"
  LINE_BREAK 12..13 "\n"
  KEY_VALUE_GROUP 13..20
    KEY_VALUE 13..20
      INVALID_TOKEN 13..13
        INVALID_TOKEN 13..13
      INVALID_TOKEN 13..20
        INVALID_TOKEN 13..16 "+\nc"
        WHITESPACE 16..17 " "
        EQUAL 17..18 "="
        WHITESPACE 18..19 " "
        INTEGER_DEC 19..20 "3"
  LINE_BREAK 20..21 "\n"
error invalid-token 13..16
error expected-key 13..16
error expected-equal 13..16
error expected-value 13..20
