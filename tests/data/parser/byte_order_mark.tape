ROOT 0..48
  WHITESPACE 0..5 "﻿  "
  TABLE 5..48
    COMMENT 5..11 "# head"
    LINE_BREAK 11..12 "\n"
    BRACKET_START 12..13 "["
    KEYS 13..20
      BARE_KEY 13..20
        BARE_KEY 13..20 "package"
    BRACKET_END 20..21 "]"
    LINE_BREAK 21..22 "\n"
    KEY_VALUE_GROUP 22..47
      KEY_VALUE 22..32
        KEYS 22..26
          BARE_KEY 22..26
            BARE_KEY 22..26 "name"
        WHITESPACE 26..27 " "
        EQUAL 27..28 "="
        WHITESPACE 28..29 " "
        BASIC_STRING 29..32
          BASIC_STRING 29..32 "\"x\""
      KEY_VALUE 32..47
        LINE_BREAK 32..33 "\n"
        KEYS 33..39
          BARE_KEY 33..39
            BARE_KEY 33..39 "marked"
        WHITESPACE 39..40 " "
        EQUAL 40..41 "="
        WHITESPACE 41..42 " "
        BASIC_STRING 42..47
          BASIC_STRING 42..47 "\"﻿\""
    LINE_BREAK 47..48 "\n"
