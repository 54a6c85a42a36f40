<?xml version="1.0" encoding="UTF-8"?>
<!-- A fixed test page, whatever the input. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/">
    <html>
      <head/>
      <body>
        <p>Velmor</p>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
