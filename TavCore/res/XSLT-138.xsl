<?xml version="1.0" encoding="UTF-8"?>
<!-- A chart page: the chart picture and an image map with a rectangle per chart node. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/">
    <html>
      <head/>
      <body>
        <xsl:apply-templates/>
      </body>
    </html>
  </xsl:template>
  <xsl:template match="image">
    <img src="{@href}" usemap="#{nodes/@id}"/>
    <xsl:apply-templates/>
  </xsl:template>
  <xsl:template match="nodes">
    <map name="{@id}">
      <xsl:apply-templates select="node"/>
    </map>
  </xsl:template>
  <xsl:template match="node">
    <area shape="rect" coords="{position/@left}, {position/@top}, {position/@right}, {position/@bottom}"
          href="{image/@href}" alt="{title}"/>
  </xsl:template>
</xsl:stylesheet>
