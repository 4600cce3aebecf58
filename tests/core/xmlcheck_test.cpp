// The schema check the file-export tests use: a tiny pain.008 document that the schema
// takes, and one with an amount in the decimal comma that it refuses, with xmllint's word.
#include "support/xmlcheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Puts an amount into a document template, writes the result into a temporary directory and hands
// its path to the schema check. The check answers with a flag and the tool's output, and the test
// reads both. Three inputs are tried: a valid amount, one with a decimal comma, and a path where
// no file exists.
const char *const kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:pain.008.003.02">
  <CstmrDrctDbtInitn>
    <GrpHdr>
      <MsgId>M1</MsgId>
      <CreDtTm>2026-01-05T10:00:00</CreDtTm>
      <NbOfTxs>1</NbOfTxs>
      <InitgPty><Nm>Verein</Nm></InitgPty>
    </GrpHdr>
    <PmtInf>
      <PmtInfId>P1</PmtInfId>
      <PmtMtd>DD</PmtMtd>
      <PmtTpInf>
        <SvcLvl><Cd>SEPA</Cd></SvcLvl>
        <LclInstrm><Cd>CORE</Cd></LclInstrm>
        <SeqTp>RCUR</SeqTp>
      </PmtTpInf>
      <ReqdColltnDt>2026-01-10</ReqdColltnDt>
      <Cdtr><Nm>Verein</Nm></Cdtr>
      <CdtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id></CdtrAcct>
      <CdtrAgt><FinInstnId><BIC>COBADEFFXXX</BIC></FinInstnId></CdtrAgt>
      <CdtrSchmeId><Id><PrvtId><Othr><Id>DE98ZZZ09999999999</Id><SchmeNm><Prtry>SEPA</Prtry></SchmeNm></Othr></PrvtId></Id></CdtrSchmeId>
      <DrctDbtTxInf>
        <PmtId><EndToEndId>E1</EndToEndId></PmtId>
        <InstdAmt Ccy="EUR">%1</InstdAmt>
        <DrctDbtTx><MndtRltdInf><MndtId>M-1</MndtId><DtOfSgntr>2025-01-01</DtOfSgntr></MndtRltdInf></DrctDbtTx>
        <DbtrAgt><FinInstnId><BIC>COBADEFFXXX</BIC></FinInstnId></DbtrAgt>
        <Dbtr><Nm>Anna Adler</Nm></Dbtr>
        <DbtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id></DbtrAcct>
      </DrctDbtTxInf>
    </PmtInf>
  </CstmrDrctDbtInitn>
</Document>
)";

TEST(XmlCheckTest, TheSchemaTakesAValidDocumentAndNamesWhatIsWrongInAnother)
{
    const QString schema = testsupport::painSchemaPath(QStringLiteral("pain.008.003.02.xsd"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the path only after the local QFile has been destroyed, which closes and flushes it,
    // so the check reads a complete file. EXPECT_TRUE is used because the ASSERT macros need a
    // function that returns nothing.
    const auto write = [&dir](const char *name, const char *amount) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // arg() replaces the template's single %1; a further percent sign with a digit in the
        // template would disturb this.
        f.write(QString::fromUtf8(kDocument).arg(QString::fromLatin1(amount)).toUtf8());
        return path;
    };
    const testsupport::SchemaCheck good = testsupport::checkAgainstSchema(schema, write("gut.xml", "12.50"));
    EXPECT_TRUE(good.valid) << good.output.toStdString();
    const testsupport::SchemaCheck bad = testsupport::checkAgainstSchema(schema, write("schlecht.xml", "12,50"));
    EXPECT_FALSE(bad.valid);
    // A false flag alone could also mean that the check failed for another reason. The element
    // name in the output ties the refusal to the amount.
    EXPECT_TRUE(bad.output.contains(QStringLiteral("InstdAmt"))) << bad.output.toStdString();

    // This file is not written, so the check must answer invalid for input it cannot read.
    const testsupport::SchemaCheck missing =
        testsupport::checkAgainstSchema(schema, dir.filePath(QStringLiteral("fehlt.xml")));
    EXPECT_FALSE(missing.valid);
}

} // namespace
